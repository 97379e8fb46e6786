# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's own source packages, fetched and unpacked for the builds that make
# a library for another target from them (packaging/windows/build,
# packaging/web/build): sourced by both. The sourcing script defines say and
# die, and suite (the Debian release whose sources are fetched).

# The mirror the machine's apt already uses.
mirror() {
    local uri
    uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
    [ -n "$uri" ] || uri=$(awk '$1 == "deb" {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
    echo "${uri:-http://deb.debian.org/debian}"
}

# Fetches source package $1 (as apt-get source names it, maybe with =version)
# into folder $2 with a private sources list: the machine's apt configuration
# stays as it is.
debian_source() {
    local pkg=$1 into=$2 state uri
    state=$(mktemp -d)
    uri=$(mirror)
    mkdir -p "$state/lists/partial" "$into"
    printf '%s\n' "deb-src $uri $suite main" "deb-src $uri $suite-updates main" \
        "deb-src ${uri%/debian}/debian-security $suite-security main" >"$state/sources.list"
    local opts=(-o Dir::Etc::sourcelist="$state/sources.list" -o Dir::Etc::sourceparts=-
                -o Dir::State::Lists="$state/lists" -o APT::Sandbox::User=root -o Debug::NoLocking=1)
    apt-get "${opts[@]}" update -qq || say "apt-get update of the source lists failed in part; trying what it fetched"
    # Only the files; they are unpacked below, where it can be checked what came.
    (cd "$into" && apt-get "${opts[@]}" source --download-only -q "$pkg") || true
    rm -rf "$state"
}

# Unpacks the source package in $1 (its .dsc, Debian's patches applied) into
# $2 and prints what it unpacked. Where the mirror lacks the .dsc of the
# newest revision but has its upstream tarball (a security update not yet
# mirrored), that tarball is unpacked and the lack said; the notices then
# name what was built.
unpack_source() {
    local from=$1 to=$2 dsc orig
    dsc=$(ls "$from"/*.dsc 2>/dev/null | head -n1 || true)
    rm -rf "$to"
    mkdir -p "$(dirname "$to")"
    if [ -n "$dsc" ] && ls "$from"/*.debian.tar.* >/dev/null 2>&1; then
        dpkg-source --no-check -x "$dsc" "$to" >/dev/null
        basename "$dsc" .dsc
    else
        orig=$(ls "$from"/*.orig.tar.* 2>/dev/null | head -n1 || true)
        [ -n "$orig" ] || die "no source fetched in $from"
        say "the mirror lacks $(basename "$from")'s Debian revision; building its upstream tarball $(basename "$orig") without Debian's patches"
        mkdir -p "$to"
        tar -xf "$orig" -C "$to" --strip-components=1
        basename "$orig"
    fi
}

# Fetches source package $1 (=version allowed) into $sources/<name> once, and
# prints a digest of its files, for a cache key.
fetched_source() {
    local pkg=$1 name=${1%%=*}
    [ -n "$(ls "$sources/$name" 2>/dev/null)" ] || debian_source "$pkg" "$sources/$name" >&2
    (cd "$sources/$name" && sha256sum -- * | sha256sum | cut -c1-16)
}
