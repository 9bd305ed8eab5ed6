# Sourced by every script: moves to the project's root, and holds the one list of Debian packages.

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

BUILD_PACKAGES=(g++ cmake ninja-build ccache libncurses-dev)
RUN_PACKAGES=(python3 socat zip unzip)
STYLE_PACKAGES=(clang-format)
LINT_PACKAGES=(clang-tidy-19)
FUZZ_PACKAGES=(clang-19 libclang-rt-19-dev llvm-19)
TEST_PACKAGES=(
    libgtest-dev python3-pytest python3-pytest-xdist python3-pytest-timeout python3-pexpect python3-pyte
    iproute2 ncurses-term time strace
    # The independent programs at the other end of a test.
    lrzsz crashmail multimail python3-aiosmtpd python3-pyftpdlib python3-twisted
    # What the servers below need in order to run.
    libfl2 libgdbm-compat4 libgnutls30 libident libexttextcat-2.0-0 liblua5.4-0
)
# Installing these would start services, so they are only unpacked, into build/peers.
PEER_SERVERS=(ifcico sn ngircd dovecot-core dovecot-pop3d)

as_root() {
    if [ "$(id -u)" = 0 ]; then
        "$@"
    else
        echo "This needs root, so it goes through sudo: $*" >&2
        sudo "$@"
    fi
}

install_packages() {
    local package missing=()
    for package in "$@"; do
        [[ "$(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null)" == installed* ]] || missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    echo "Installing ${missing[*]}" >&2
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

unpack_peer_servers() {
    local downloads package stamp=build/peers/unpacked
    [ "$(cat $stamp 2>/dev/null)" != "${PEER_SERVERS[*]}" ] || return 0
    downloads=$(mktemp -d)
    fetch() { (cd "$downloads" && apt-get download -qq -o APT::Sandbox::User="$(id -un)" "${PEER_SERVERS[@]}"); }
    fetch || { as_root apt-get update -qq && fetch; }
    mkdir -p build/peers
    for package in "$downloads"/*.deb; do
        dpkg -x "$package" build/peers
    done
    rm -r "$downloads"
    echo "${PEER_SERVERS[*]}" >$stamp
}

# build PRESET [TARGET...]
build() {
    local preset=$1
    shift
    cmake --preset "$preset" --log-level=WARNING >/dev/null
    cmake --build --preset "$preset" ${1:+--target "$@"}
}
