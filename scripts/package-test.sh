#!/usr/bin/env bash
# Checks what a shop's admin gets: the programs installed under a prefix run from any folder and
# log to the XDG state folder; the Debian package built from the release build installs with
# apt-get, prints the demo DANFE with /usr/bin/danfe-pdf from another folder, and is removed.
# Usage: scripts/package-test.sh [build folder]   (as root or with sudo, for apt-get)
set -euo pipefail
cd "$(dirname "$0")/.."

build="$(realpath "${1:-build}")"
work="$(mktemp -d /tmp/danfe-package.XXXXXX)"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
installed=""
cleanup() {
  [ -z "$installed" ] || "${sudo_cmd[@]}" apt-get remove -y -qq danfe >/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FALHOU: $*" >&2; exit 1; }

# A demo DANFE from the programs under `bin`, run from an unrelated folder; then a run that
# fails (the emitter's table dropped) must leave its line in the XDG state folder's log.
print_demo() {
  local bin="$1" place="$2"
  mkdir -p "$place/cwd" "$place/state"
  (
    cd "$place/cwd"
    export XDG_STATE_HOME="$place/state"
    "$bin/danfe-demo-db" "$place/demo.db" >/dev/null
    "$bin/danfe-pdf" "$place/demo.db;1;5.20.001" "$place/demo.pdf"
    pdftotext "$place/demo.pdf" - | grep -q 'DANFE' || fail "o PDF de $bin não tem a DANFE"
    sqlite3 "$place/demo.db" 'DROP TABLE Tabela_Unidade_Negocio'
    status=0
    "$bin/danfe-pdf" "$place/demo.db;1;5.20.001" "$place/falha.pdf" 2>/dev/null || status=$?
    [ "$status" -eq 1 ] || fail "$bin/danfe-pdf sem a tabela do emitente terminou com $status, não 1"
    [ -s "$place/state/danfe/LOGs/Log_Err.txt" ] || fail "nenhum registro em $place/state/danfe/LOGs"
  )
}

# What the package holds besides what lintian checks: one version throughout (the package, each
# program's --version, each manual page's header) and manual pages whose paths never break.
literal_paths=('~/.config/danfe/danfe.ini' '~/.local/state/danfe/LOGs/Log_Err.txt'
  'Dlls/LogoDanfe.jpg' 'Fundos/LogoDanfe.jpg' '~/.pgpass')
check_package_contents() {
  local package="$1" tree="$work/deb" version page shown path
  dpkg-deb -x "$package" "$tree"
  # The package's version is the programs' with the package's own revision: 7.1.29-1.
  version="$(dpkg-deb -f "$package" Version)"
  version="${version%-*}"
  for program in danfe danfe-pdf danfe-demo-db; do
    [ "$("$tree/usr/bin/$program" --version)" = "$program $version" ] ||
      fail "$program --version não diz a versão do pacote, $version"
  done
  for page in "$tree"/usr/share/man/man1/*.1.gz; do
    zcat "$page" | head -1 | grep -q "\"danfe $version\"" ||
      fail "$(basename "$page") não traz a versão $version"
    # A narrow terminal still shows each path whole, never hyphenated at a line's end.
    shown="$(MANWIDTH=40 man -l "$page" 2>/dev/null)"
    for path in "${literal_paths[@]}"; do
      zcat "$page" | sed 's/\\%//g' | grep -qF -- "$path" || continue
      grep -qF -- "$path" <<<"$shown" || fail "$(basename "$page") quebra o caminho $path"
    done
  done
  [ -f "$tree/usr/share/bash-completion/completions/danfe-pdf" ] ||
    fail "o pacote não traz o completamento do bash de danfe-pdf"
}

echo "== cmake --install"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/danfe bin/danfe-pdf bin/danfe-demo-db share/man/man1/danfe-pdf.1.gz \
  share/man/man1/danfe-demo-db.1.gz share/applications/danfe.desktop; do
  [ -e "$work/prefix/$f" ] || fail "cmake --install não instalou $f"
done
print_demo "$work/prefix/bin" "$work/from-prefix"
echo "instalado em um prefixo: imprime de qualquer pasta e registra em XDG_STATE_HOME"

echo "== pacote Debian"
rm -f "$build"/danfe_*.deb "$build"/danfe-dbgsym_*.ddeb
(cd "$build" && cpack -G DEB >/dev/null)
package="$(ls "$build"/danfe_*.deb)"
dpkg-deb -f "$package" Depends
echo "Installed-Size: $(dpkg-deb -f "$package" Installed-Size) KiB"
# Any error or warning of lintian fails the run.  The debug symbols go into a package of their
# own (danfe-dbgsym, a .ddeb), which CPack makes without a copyright file and with its checksums
# listed under the build folder's paths: lintian checks the package an admin installs.
lintian --fail-on error,warning --tag-display-limit 0 "$package" ||
  fail "lintian encontrou erros ou avisos no pacote"
check_package_contents "$package"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$package" >/dev/null
installed=1
print_demo /usr/bin "$work/from-package"
"${sudo_cmd[@]}" apt-get remove -y -qq danfe >/dev/null
installed=""
[ ! -e /usr/bin/danfe-pdf ] || fail "/usr/bin/danfe-pdf ficou depois da remoção do pacote"
echo "pacote $(basename "$package"): instalado, imprimiu a DANFE de demonstração e foi removido"
