# Sourced by the scripts that fetch a Debian root of their own
# (wine32_emulated.sh, linux_tool.sh): host_mirror.

# The Debian archive this machine's apt uses, so that a root of
# our own is fetched from the same mirror: the first enabled `deb` source, one-line (.list) or
# deb822 (.sources), that serves a Debian release's main component (its
# security archive aside). Reads the files given, else the machine's own
# sources; says so and fails where none serves Debian.
host_mirror() {
  local files=("$@") uri
  if [ ${#files[@]} -eq 0 ]; then
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] && files+=("$f")
    done
  fi
  uri=$(awk '
    function debian_suite(s) {
      if (s ~ /security/) return 0
      sub(/-(updates|backports|backports-sloppy|proposed-updates)$/, "", s)
      return s ~ /^(buster|bullseye|bookworm|trixie|forky|duke|sid|stable|testing|unstable|oldstable|oldoldstable)$/
    }
    function has_word(list, word,   n, i, w) {
      n = split(list, w, /[ \t]+/)
      for (i = 1; i <= n; i++) if (w[i] == word) return 1
      return 0
    }
    function usable(uri, suites, components,   n, i, s) {
      if (uri !~ /^(https?|ftp|file):/ || !has_word(components, "main")) return 0
      n = split(suites, s, /[ \t]+/)
      for (i = 1; i <= n; i++) if (debian_suite(s[i])) return 1
      return 0
    }
    function take(uri) { sub(/\/+$/, "", uri); print uri; taken = 1; exit }
    # deb822: a paragraph of fields ends at a blank line or with its file.
    function paragraph_end(   u) {
      if (has_word(field["types"], "deb") && !has_word(tolower(field["enabled"]), "no")) {
        split(field["uris"], u, /[ \t]+/)
        if (usable(u[2], field["suites"], field["components"])) take(u[2])
      }
      split("", field)
      key = ""
    }
    FNR == 1 && deb822 { paragraph_end() }
    FNR == 1 { deb822 = FILENAME ~ /\.sources$/ }
    deb822 {
      if ($0 ~ /^[ \t]*$/) paragraph_end()
      else if ($0 ~ /^#/) ;
      else if ($0 ~ /^[ \t]/) { if (key != "") field[key] = field[key] " " $0 }
      else if (match($0, /^[^:]+:/)) {
        key = tolower(substr($0, 1, RLENGTH - 1))
        field[key] = " " substr($0, RLENGTH + 1)
      }
      next
    }
    {
      line = $0
      sub(/#.*/, "", line)
      if (line !~ /^[ \t]*deb[ \t]/) next
      sub(/^[ \t]*deb[ \t]+/, "", line)
      if (line ~ /^\[/ && !sub(/^\[[^]]*\][ \t]*/, "", line)) next
      n = split(line, f, /[ \t]+/)
      components = ""
      for (i = 3; i <= n; i++) components = components " " f[i]
      if (n >= 3 && usable(f[1], f[2], components)) take(f[1])
    }
    END { if (!taken && deb822) paragraph_end() }
  ' "${files[@]}" /dev/null) || true
  if [ -z "$uri" ]; then
    echo "wine32_emulated: no Debian archive to fetch the chroot from: none of ${files[*]:-/etc/apt/sources.list, /etc/apt/sources.list.d/} has an" \
         "enabled 'deb' source of a Debian release with its main component (the security archive aside)." \
         "Add this machine's Debian mirror to apt's sources and run again." >&2
    return 1
  fi
  echo "$uri"
}
