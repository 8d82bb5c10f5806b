# Shared set-up of scripts/test and scripts/run: installs the Debian packages
# the build needs (only those missing) and configures and builds a tree.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Packages the build, the tests and the benchmarks need.
SG_PACKAGES=(
  cmake ninja-build g++ ccache pkg-config python3
  # The format of changed sources is checked against .clang-format.
  clang-format
  # LLVM's linker, which links the programs in a fraction of the GNU linker's time.
  lld
  libgtest-dev libgmock-dev libbenchmark-dev libmarisa-dev libpcre2-dev
  unicode-data
  openssl libssl-dev
  zlib1g-dev
  # ICU: the yardstick of the collation's sort-key benchmark.
  libicu-dev
  libsqlite3-dev
  # The yardstick of the search benchmarks: a probabilistic full-text engine
  # driven from Python over the same verses and queries.
  python3-xapian
  # Media: pipelines for video and audio files and streams (the ugly set
  # holds the H.264 encoder that the tests make their clips with), wave
  # output, JPEG decoding, and the FLAC library that the audio decoder's
  # benchmark measures beside it.
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav gstreamer1.0-alsa
  gstreamer1.0-plugins-ugly
  libasound2-dev libjpeg62-turbo-dev libflac-dev
  # The picture tests encode their JPEGs with cjpeg and compare with djpeg.
  libjpeg-turbo-progs
  # The fast Fourier transforms of the audio decoder.
  libfftw3-dev
  # Fonts: the process's private fonts are fontconfig application fonts;
  # the font tests install a face of the DejaVu set and ask fontconfig's
  # lister what other processes see.
  libfontconfig-dev fonts-dejavu-core fontconfig
  # Drawing: cairo for paths, fills and scaling on memory surfaces, FreeType
  # for font metrics and raw tables, HarfBuzz for shaping; pixman is the
  # yardstick of the raster benchmark. The Liberation faces serve the text
  # tests beside DejaVu.
  libcairo2-dev libpixman-1-dev libfreetype-dev libharfbuzz-dev fonts-liberation2
  # The bidirectional algorithm that orders interface text for display.
  libfribidi-dev
  # The launcher registers the favorites file type in the shared MIME
  # database and makes itself the type's default program; outside a desktop
  # session the file-type query reads that database through the Perl
  # MIME-info tools.
  xdg-utils shared-mime-info libfile-mimeinfo-perl
  # The display backend: XCB with shared-memory painting, key symbols as
  # characters through xkbcommon, shaped windows through the shape
  # extension; the tests run on a virtual X server and
  # move its pointer and keys through the test extension.
  libxcb1-dev libxcb-shm0-dev libxcb-xtest0-dev libxcb-shape0-dev libxkbcommon-dev
  xvfb xauth
  # The start-up benchmark sees a window's first paint through the damage
  # extension.
  libxcb-damage0-dev
  # A window manager and a window finder: the windows' hints are checked by
  # what a real manager does with them, and the program-level tests run
  # under the manager, as on every user's desktop. xprop (of the X
  # utilities) reads what the manager set.
  openbox xdotool x11-utils
  # Reading aloud: the speech synthesizer and its voices; the synthesizer's
  # own program checks the markup and the sound files the reader makes.
  libespeak-ng-dev espeak-ng-data espeak-ng
  # Copied RTF is checked by reading it back with an independent reader,
  # and the clipboard on the display by another program's paste.
  unrtf xclip
  # Readings saved as wave files are checked by an independent reader.
  sox
  # Printing: CUPS for the printer list and real print jobs; the print tests
  # read the PDF that the file printer keeps with the PDF tools.
  libcups2-dev poppler-utils
  # A private scheduler and its administration tool: the program-level
  # printing test starts its own scheduler and adds a default printer
  # while the program runs.
  cups-daemon cups-client
  # The sample library's source texts (public-domain Bibles and reference
  # works as modules of a verse-keyed module format) and the exporter that
  # reads them out at the library's build time; the program never reads them.
  sword-text-kjv sword-text-web sword-text-sparv sword-dict-naves sword-comm-mhcc
  libsword-utils
  # The document viewer draws HTML and MHT pages through litehtml, PDF pages
  # through poppler and SVG pictures through librsvg, all on cairo; its SVG
  # test compares with rsvg-convert's picture.
  liblitehtml-dev libpoppler-cpp-dev librsvg2-dev librsvg2-bin
)

sg_install_missing() {
  # One question to dpkg for all the packages: one per package costs seconds.
  # It names the installed ones; a package it does not know is missing (it
  # then ends with an error, which says nothing more here).
  local -A installed=()
  local name want ok state
  while read -r name want ok state; do
    [ "$want $ok $state" != "install ok installed" ] || installed[$name]=1
  done < <(dpkg-query -W -f='${Package} ${Status}\n' "${SG_PACKAGES[@]}" 2>/dev/null || true)
  local missing=()
  for p in "${SG_PACKAGES[@]}"; do
    [ -n "${installed[$p]:-}" ] || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  # Another user installs through sudo where there is one; else, or when
  # that fails, the run ends and says what to install.
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      sg_missing_packages "${missing[@]}"
    fi
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  { "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq </dev/null &&
    "${sudo[@]}" apt-get install -o DPkg::Lock::Timeout=900 -y -qq --no-install-recommends \
      "${missing[@]}" </dev/null; } || sg_missing_packages "${missing[@]}"
}

sg_missing_packages() {
  echo "These packages are missing and could not be installed: $*" >&2
  echo "Install them as root (apt-get install $*) and run $0 again." >&2
  exit 1
}

# The options of the user's Release build (scripts/run), which CI configures
# and checks source by source too: no tests or benchmarks, and warnings
# that do not stop the build (a compiler release or optimisation level
# that warns where CI's does not leaves a user with a program all the same).
SG_RELEASE_OPTIONS=(-DSG_BUILD_TESTS=OFF -DSG_BUILD_BENCH=OFF -DSG_WERROR=OFF)

# sg_build BUILD_DIR BUILD_TYPE [extra cmake arguments...]
sg_build() {
  local dir=$1 type=$2
  shift 2
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}

# The installed commentary's configuration names a driver of another layout
# than its data's, with which the exporter gives overlapping pieces of text
# and loses the last books; it is exported through a copy of the
# configuration that names the data's own driver, beside the installed
# modules, in the export folder.
sg_export_commentary() {
  local sword="$1/sword"
  mkdir -p "$sword/mods.d" &&
    sed 's/^ModDrv=.*/ModDrv=zCom/' /usr/share/sword/mods.d/mhcc.conf >"$sword/mods.d/mhcc.conf" &&
    ln -s /usr/share/sword/modules "$sword/modules" &&
    SWORD_PATH="$sword" mod2imp MHCC >"$1/MHCC.txt"
}

# sg_export_sample_texts DIR: the sample library's source texts, exported
# from the installed modules into DIR (KJV, WEB, RV, Nave, MHCC .txt).
sg_export_sample_texts() {
  mod2imp engKJV2006eb >"$1/KJV.txt" && mod2imp engWEB2015eb >"$1/WEB.txt" &&
    mod2imp spaRV1909eb >"$1/RV.txt" && mod2imp Nave >"$1/Nave.txt" &&
    sg_export_commentary "$1"
}
