#!/usr/bin/env bash
# Checks of the Debian package, one per call:
#   package_test.sh build CPACK_CONFIG OUT_DIR  builds the package into OUT_DIR
#   package_test.sh contents OUT_DIR            it holds every program and desktop file
#   package_test.sh runs OUT_DIR                extracted into a scratch root, its programs run
#   package_test.sh lintian OUT_DIR             lintian finds no errors
#   package_test.sh metainfo FILE               appstreamcli accepts the AppStream file
# Exit 77 (skipped) when a tool the check needs is not installed.
set -euo pipefail

check=$1
shift
skip() {
  echo "SKIPPED: $*"
  exit 77
}
need() {
  command -v "$1" >/dev/null 2>&1 || skip "$1 is not installed ($2; scripts/install-deps installs it)"
}
the_package() {
  local debs=("$1"/*.deb)
  [[ -f ${debs[0]} ]] || {
    echo "no package in $1"
    exit 1
  }
  echo "${debs[0]}"
}

case $check in
build)
  need dpkg-shlibdeps "dpkg-dev"
  need file "file"
  rm -rf "$2"
  cpack --config "$1" -B "$2" >"$2.log" 2>&1 || {
    cat "$2.log"
    exit 1
  }
  the_package "$2"
  ;;
contents)
  need dpkg-deb "dpkg"
  deb=$(the_package "$1")
  listing=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
  missing=0
  for file in \
    ./usr/bin/korvane-skin ./usr/bin/korvane-skin-editor ./usr/bin/KorvaneConfig \
    ./usr/lib/korvane/1.9.0.793/KorvaneConfig \
    ./usr/share/applications/korvane-skin-editor.desktop \
    ./usr/share/icons/hicolor/48x48/apps/korvane-skin-editor.png \
    ./usr/share/icons/hicolor/256x256/apps/korvane-skin-editor.png \
    ./usr/share/mime/packages/korvane-skin-editor.xml \
    ./usr/share/thumbnailers/korvane-skin.thumbnailer \
    ./usr/share/metainfo/org.korvane.SkinEditor.metainfo.xml \
    ./usr/share/korvane-skin-editor/help/skinhelp.html \
    ./etc/xdg/Korvane/Korvane.conf \
    ./usr/share/doc/korvane-skin-editor/copyright; do
    grep -qxF "$file" <<<"$listing" || {
      echo "missing from the package: $file"
      missing=1
    }
  done
  conffiles=$(dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles)
  grep -qxF /etc/xdg/Korvane/Korvane.conf <<<"$conffiles" || {
    echo "Korvane.conf is not a conffile"
    missing=1
  }
  depends=$(dpkg-deb -f "$deb" Depends)
  for dep in fonts-wqy-microhei qt6-translations-l10n libqt6widgets6 libpng16-16; do
    grep -q "$dep" <<<"$depends" || {
      echo "Depends lacks $dep: $depends"
      missing=1
    }
  done
  exit $missing
  ;;
runs)
  need dpkg-deb "dpkg"
  deb=$(the_package "$1")
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT
  dpkg-deb -x "$deb" "$root"
  "$root/usr/bin/korvane-skin" --help | grep -q "^Usage: korvane-skin"
  # "保存并安装" runs <InstallDir>/<Version>/KorvaneConfig from the packaged Korvane.conf.
  conf="$root/etc/xdg/Korvane/Korvane.conf"
  install_dir=$(sed -n 's/^InstallDir=//p' "$conf")
  version=$(sed -n 's/^Version=//p' "$conf")
  config="$root$install_dir/$version/KorvaneConfig"
  [[ -x $config ]] || {
    echo "Korvane.conf points at $install_dir/$version/KorvaneConfig, which the package lacks"
    exit 1
  }
  "$root/usr/bin/korvane-skin" new -o "$root/new.kvskn"
  XDG_DATA_HOME="$root/data" "$config" -installSkin "$root/new.kvskn"
  ls "$root/data/Korvane/Skin/"*.kvskn >/dev/null
  ;;
lintian)
  need lintian "lintian"
  deb=$(the_package "$1")
  lintian --fail-on error "$deb"
  ;;
metainfo)
  need appstreamcli "appstream"
  appstreamcli validate --no-net "$1"
  ;;
*)
  echo "unknown check $check"
  exit 2
  ;;
esac
