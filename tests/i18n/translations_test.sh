#!/usr/bin/env bash
# The translators' files as the sources have them:
#   translations_test.sh SOURCE_DIR template    po/kalmora.pot holds every text the sources mark
#   translations_test.sh SOURCE_DIR catalogues  each language of po/LINGUAS has a .po that msgfmt --check passes
set -uo pipefail
export LC_ALL=C
source=$1 what=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

case "$what" in
    template)
        cmake -DSOURCE_DIR="$source" -DVERSION=0 -DOUTPUT="$scratch/new.pot" -P "$source/cmake/MakePot.cmake" || exit 1
        # The texts, their contexts, plurals, flags and translators' comments; not where in the
        # sources they are, nor the header.
        texts() { msgcat --no-location --no-wrap --sort-output "$1" | sed '1,/^$/d'; }
        if ! diff -u <(texts "$source/po/kalmora.pot") <(texts "$scratch/new.pot") > "$scratch/diff"; then
            echo "po/kalmora.pot is not what the sources mark (- the template, + the sources);"
            echo "cmake --build BUILD --target kalmora-pot writes it anew:"
            cat "$scratch/diff"
            exit 1
        fi
        echo "po/kalmora.pot: $(grep -c '^msgid ' "$source/po/kalmora.pot") texts, as the sources have them"
        ;;
    catalogues)
        failures=0
        for language in $(grep -v '^#' "$source/po/LINGUAS"); do
            po="$source/po/$language.po"
            if ! msgfmt --check --statistics -o /dev/null "$po" 2>&1 | sed "s|^|$language: |"; then
                failures=$((failures + 1))
            elif ! grep -q "^\"Plural-Forms: nplurals=[1-9]; plural=" "$po"; then
                echo "$language: no Plural-Forms"; failures=$((failures + 1))
            fi
        done
        [ "$failures" -eq 0 ]
        ;;
    *) echo "usage: translations_test.sh SOURCE_DIR template|catalogues" >&2; exit 2 ;;
esac
