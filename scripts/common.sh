# SPDX-FileCopyrightText: 2026-2027 Palvo Developers
# SPDX-License-Identifier: MIT
# Shared by the scripts: installs what the build needs and configures it.
# Sourced, not run.
set -euo pipefail

PALVO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PALVO_BUILD=${PALVO_BUILD:-$PALVO_ROOT/build}
# The Qt 6 flavour's tree, for scripts/test.
PALVO_BUILD_QT6=${PALVO_BUILD_QT6:-$PALVO_ROOT/build-qt6}

# Debian packages: the toolchain, Qt 5 Core, Google Benchmark; GMime for the
# comparison benchmarks; the HTML 4.01 entity files the entity table is
# checked against; Python for the generators and test-data scripts, with the
# Encoding Standard's label table (python3-webencodings, a few kilobytes of
# Python) that the charset label rows are checked against; Qt Linguist's
# CMake package and programs (lupdate, lrelease) for the translation
# catalogues; Qt's private headers for the test that changes the system
# locale in a running process; Doxygen for the API reference, which the
# tests build so that an undocumented public member fails them; reuse for the
# check that every file states its licence. The same
# for Qt 6, whose QTextCodec is in Core5Compat and whose Linguist programs
# are in qt6-l10n-tools.
PALVO_PACKAGES=(build-essential cmake ninja-build pkg-config qtbase5-dev
    qtbase5-dev-tools libbenchmark-dev libgmime-3.0-dev w3c-sgml-lib python3
    python3-webencodings file qttools5-dev qttools5-dev-tools qtbase5-private-dev
    doxygen qt6-base-dev qt6-5compat-dev qt6-tools-dev qt6-l10n-tools
    qt6-base-private-dev reuse)

# The peers the detection benchmarks compare against: ICU's detector, enca and
# charset-normalizer. Only scripts/bench installs them (its arguments to
# palvo_install_packages); the tests and CI do not need them.
PALVO_BENCH_PACKAGES=(libicu-dev enca libenca-dev python3-charset-normalizer)

# Installs PALVO_PACKAGES and any packages given as arguments.
palvo_install_packages() {
    local missing=()
    for p in "${PALVO_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Every option is passed explicitly: the scripts share build/, and a value
# cached by one of them must not change what the other builds. The Qt 5
# flavour in $PALVO_BUILD; later arguments override earlier ones.
palvo_configure_and_build() {
    palvo_configure_and_build_in "$PALVO_BUILD" -DPALVO_QT_VERSION=5 "$@"
}

# palvo_configure_and_build_in DIR [cmake arguments...]
palvo_configure_and_build_in() {
    local dir=$1
    shift
    cmake -S "$PALVO_ROOT" -B "$dir" -G Ninja \
        -DPALVO_BUILD_TESTS=ON -DPALVO_BUILD_BENCHMARKS=ON -DPALVO_BUILD_TOOLS=ON "$@"
    cmake --build "$dir"
}
