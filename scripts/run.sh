#!/usr/bin/env bash
# Builds the release preset and starts the program from the build folder.
# Without NetworkManager on the system bus (and without TAKTOMAT_DIALUP), the
# program runs on the simulated dial-up service with the demo phone book.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target taktomat --target taktomat-dialsim
bin=build/release/src
if [ -z "${TAKTOMAT_DIALUP:-}" ] &&
  ! dbus-send --system --print-reply --reply-timeout=2000 --dest=org.freedesktop.NetworkManager \
    /org/freedesktop/NetworkManager org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; then
  folder=${TAKTOMAT_HOME:-$bin}
  mkdir -p "$folder" # the program makes TAKTOMAT_HOME too, but only once it runs
  state="$(cd "$folder" && pwd)/taktomat.SIM"
  [ -f "$state" ] || "$bin/taktomat-dialsim" "$state" init >/dev/null
  dialsim="$(cd "$bin" && pwd)/taktomat-dialsim"
  cat <<TEXT
NetworkManager antwortet nicht: Taktomat läuft mit dem simulierten DFÜ-Netzwerk
(Einträge "T-Online", "Uni Regio" und "Besetzt", das immer besetzt ist).
Die andere Seite spielen Sie in einem zweiten Terminal:
  $dialsim "$state" up T-Online          Verbindung steht
  $dialsim "$state" down T-Online        Verbindung beendet
  $dialsim "$state" dial "Uni Regio"     wählt, nach 3 Sekunden verbunden
  $dialsim "$state" fail T-Online 678    Verbindungsversuch scheitert
  $dialsim "$state" list                 Einträge und Verbindungen
TEXT
  export TAKTOMAT_DIALUP="sim:$state"
fi
exec "$bin/taktomat" "$@"
