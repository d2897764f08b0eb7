# Sourced by the scripts that need Debian packages.

# Installs those of the named Debian packages that are missing. Installing needs root: run as
# another user, it names the missing packages and exits.
install_missing_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "missing packages: ${missing[*]} (run as root or install them)" >&2
    exit 2
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=300 "${missing[@]}"
}

# Upgrades the named installed Debian packages to the newest version the package lists offer,
# as an up-to-date user's machine has them (security updates included). Run as another user,
# it names those with a newer version and goes on.
upgrade_to_current() {
  local p
  if [[ $(id -u) -eq 0 ]]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends --only-upgrade -o DPkg::Lock::Timeout=300 "$@"
    return
  fi
  for p in "$@"; do
    local installed candidate
    installed=$(dpkg-query -W -f='${Version}' "$p" 2>/dev/null || true)
    candidate=$(apt-cache policy "$p" 2>/dev/null | sed -n 's/^ *Candidate: //p')
    [[ -n $candidate && $installed != "$candidate" ]] &&
      echo "newer version of $p: $candidate (installed: ${installed:-none}; run as root to upgrade)" >&2
  done
  return 0
}
