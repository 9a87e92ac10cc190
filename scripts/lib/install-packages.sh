# shellcheck shell=bash
# Sourced by the scripts that build. install_missing_packages installs the
# Debian packages named as its arguments that are not installed yet, and
# does nothing when all are (Debian 12, as root).
install_missing_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "== installing: ${missing[*]}"
        apt-get update -q
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
}
