# Shared by scripts/run, scripts/test and .ci/run: install what the build
# needs, then configure and build into a folder of the checkout.

STELLARO_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev liberfa-dev libnova-dev
  libgps-dev gpsd gpsd-clients
  fonts-dejavu-core
)

# apt waits up to ten minutes for another apt or dpkg to let go of its lock
# rather than failing at once.
APT_LOCK_WAIT=(-o DPkg::Lock::Timeout=600)

# Installs the Debian packages that are not installed yet (with sudo when
# not root). Names given as arguments are added to the project's list.
ensure_packages() {
  local wanted=("${STELLARO_PACKAGES[@]}" "$@") missing=() pkg
  for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "Please install as root: ${missing[*]}" >&2; return 1; }
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${APT_LOCK_WAIT[@]}" update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${APT_LOCK_WAIT[@]}" install -y -qq \
    --no-install-recommends "${missing[@]}"
}

# configure_build PRESET [cmake options...]: configures the build folder of
# a preset of CMakePresets.json (default: build/, release: build-release/,
# asan, tsan, tsan-gui, fuzz, fuzz-coverage, package), with warnings as
# errors in CI.
configure_build() {
  local preset="$1"; shift
  local werror=OFF
  [ "${CI:-}" = "true" ] && werror=ON
  cmake --preset "$preset" -DSTELLARO_WERROR="$werror" "$@" >/dev/null
}

build_jobs() {
  nproc 2>/dev/null || echo 2
}
