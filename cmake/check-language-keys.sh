#!/usr/bin/env bash
# Checks that every key the source tree passes to Translate (or TranslateAll) is in both
# language files, home/Languages/en_en.nls and ru_ru.nls.
#
#   cmake/check-language-keys.sh [ROOT]
#
# Keys are read from the calls: a key written in the call itself, each key of a TranslateAll
# list written in the call ({key, default} pairs), and, in a file that passes
# keys from a table or a helper of its own, every plain key literal followed by its default
# in that file ("dlgOkButton", u"OK"). Tests are left out. Prints each missing key as
# "file:line: key "K" is missing from NAME.nls" and exits 1 when there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root"

find . -path ./build -prune -o -path './.*' -prune -o -path '*/tests' -prune -o \
     -type f \( -name '*.h' -o -name '*.cpp' \) -print |
  sed 's|^\./||' | sort | grep -v '^settings/Translate\.' |
  perl -e '
    use strict; use warnings;
    # Keys of a language file, folded as the look-up folds them (only A..Z).
    my %files;
    for my $name ("en_en", "ru_ru") {
      open(my $f, "<", "home/Languages/$name.nls") or die "check-language-keys: no home/Languages/$name.nls\n";
      local $/ = undef; my $text = <$f>; close $f;
      for my $line (split /\r\n|\r|\n/, $text) {
        next if $line =~ m{^/} || $line !~ /=/;
        my ($key) = split /=/, $line, 2;
        $key =~ tr/A-Z/a-z/;
        $files{$name}{$key} = 1;
      }
    }
    my $lit = q{(?:(?:QStringLiteral|QLatin1String|QString::fromLatin1|QString::fromUtf8)\s*\(\s*)?u?"((?:[^"\\\\]|\\\\.)*)"};
    my $bad = 0;
    my $keys = 0;
    while (my $path = <STDIN>) {
      chomp $path;
      open(my $f, "<", $path) or next;
      local $/ = undef; my $text = <$f>; close $f;
      next unless $text =~ /\bTranslate(?:All)?\s*\(/;
      my @found;
      my $indirect = 0;
      while ($text =~ /\bTranslate(?:All)?\s*\(\s*(?=\S)/g) {
        my $at = pos($text);
        next if substr($text, $at - 1, 1) eq ")"; # the declaration of a parameter list: none here
        if (substr($text, $at) =~ /\A$lit/) {
          push @found, [$1, $at];
        } elsif (substr($text, $at) =~ /\A\{(.*?)\}\s*\)/s) {
          # TranslateAll({{key, default}, ...}): the first literal of each pair.
          my ($list, $start) = ($1, $at + 1);
          while ($list =~ /\{\s*$lit\s*,/g) {
            push @found, [$1, $start + pos($list)];
          }
        } else {
          $indirect = 1;
        }
      }
      if ($indirect) {
        # A table or helper takes its keys as plain literals, each followed by its default.
        while ($text =~ /(?<![\w"])"([A-Za-z][A-Za-z0-9_]*)"\s*,\s*(?=(?:QStringLiteral|QString::fromUtf8)?\s*\(?\s*u?")/g) {
          push @found, [$1, pos($text)];
        }
      }
      my %seen;
      for my $k (@found) {
        my ($key, $at) = @$k;
        my $line = 1 + (substr($text, 0, $at) =~ tr/\n//);
        next if $seen{"$key:$line"}++;
        (my $folded = $key) =~ tr/A-Z/a-z/;
        $keys++;
        for my $name ("en_en", "ru_ru") {
          next if $files{$name}{$folded};
          print "$path:$line: key \"$key\" is missing from $name.nls\n";
          $bad++;
        }
      }
    }
    if ($bad) { print "check-language-keys: $bad key(s) missing from the language files\n"; exit 1; }
    print "check-language-keys: all $keys keys passed to Translate are in both language files\n";
  '
