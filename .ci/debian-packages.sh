# shellcheck shell=bash
# The one way the CI scripts make sure of the Debian packages they need. Source it, then:
#   ensure_debian_packages PACKAGE...
# installs those of the packages that are not installed yet (apt-get, as root); without root it
# names them and how to install them, and fails.

ensure_debian_packages() {
  local missing=() package
  for package in "$@"; do
    if ! dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q '^ii'; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "${0##*/}: missing Debian packages: ${missing[*]}" >&2
    echo "install them with: sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}
