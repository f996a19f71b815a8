#pragma once
// Host names are bytes, the suite's texts are QString: the one codec between them.
//
// Valid UTF-8 decodes as usual. Each byte that is not part of valid UTF-8 becomes a private
// code point of its own (U+EF80 + its value - 0x80, U+EF80..U+EFFF), which encodes back to
// that very byte; a valid sequence that would decode to one of those code points is taken
// byte by byte the same way. So bytes -> QString -> bytes gives the bytes back for every
// name the host can hold, and two names that differ give two texts that differ: an entry
// read from a folder and written back names that entry, never another.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>

namespace os2 {

// A host name or path from its bytes.
QString HostNameFromBytes(QByteArrayView bytes);
QString HostNameFromBytes(const QByteArray& bytes);
QString HostNameFromBytes(const char* bytes);
// The bytes of a host name or path. Characters that are no valid Unicode (a lone
// surrogate) cannot be written: they become U+FFFD.
QByteArray HostNameToBytes(const QString& name);

// Whether a name holds bytes that are not UTF-8.
bool HoldsRawBytes(const QString& name);

// A name as the user sees it, on one line and with nothing hidden: each byte that is not
// UTF-8 as "\x" and two hexadecimal digits ("bad\xFF"); a line feed, tab and carriage
// return as "\n", "\t" and "\r"; every other control character, and the line and
// paragraph separators, as the bytes that spell it ("\x07", "\xC2\x85"); each character
// that draws nothing or turns the text around it (the format characters: bidirectional
// overrides, embeddings, isolates and marks, zero-width spaces and joiners, the byte order
// mark; and the others renderers leave out, such as variation selectors) as "\u" and four
// hexadecimal digits ("invoice\u202Efdp.sh"), beyond the basic plane "\U" and eight; so
// too each character that passes for "/", "\", "." or a blank (os2::LookAlikeOf:
// "etc\u2215passwd", "setup\u2024exe", "a\u00A0b"), and the blanks at a name's start and
// end, where they would draw as nothing ("notes.txt\u0020"; in a path, those of each
// folder's name too). So no name looks like another, nor turns its own end around, nor
// shows as an empty caption. No listed name holds "\", so no other entry's name shows the
// same.
QString ShownName(const QString& name);
// A name that draws like another beside it (os2::NamesWithTwins): shown as ShownName shows
// it, with its letters that pass for Latin ones spelt too ("invoic\u0435.pdf" beside
// "invoice.pdf"). A name without a twin shows its letters: a Russian name stays Russian.
QString ShownTwinName(const QString& name);
// A text that may hold names (a message): shown as names are, except that its own line
// breaks (CR, LF) stay line breaks, and its blanks all stay. A name put into it is shown
// with ShownName first.
QString ShownText(const QString& text);
// The name a shown name stands for, after the user may have edited it: each "\x" and two
// hexadecimal digits of a control character (01 to 1F, 7F) or of 80 to FF is that byte
// again, "\n", "\t" and "\r" are those characters, each "\u" and four digits (or "\U" and
// eight) of a character ShownName or ShownTwinName spells so is that character (a blank
// too, wherever it stands), everything else is taken as typed ("\x41" and "\u0041" stay as
// they are). A shown name left as it was gives its name back; the bytes and characters the
// user did not touch stay. With `ExceptControls` the control characters are not read back:
// in a field that also takes a path the user types, "\n" and "\t" are a folder's backslash
// and a name's first letter.
enum class ShownEscapes { All, ExceptControls };
QString NameFromShown(const QString& shown, ShownEscapes read = ShownEscapes::All);
// The path behind a field that showed `path` and now holds `text`: the path itself while
// the text is its shown form, else the text as typed ("\" separates folders in a path, so
// a typed "\xFF" is no byte there).
QString PathBehindShown(const QString& text, const QString& path);

// The file URL of a host path, its bytes percent-encoded (what a drag hands other programs),
// and the host path a local file URL names, by its bytes ("" for any other URL).
QUrl HostFileUrl(const QString& hostPath);
QString HostPathOfUrl(const QUrl& url);

// A program's arguments as the host passed them, decoded as names are; after
// QCoreApplication has taken its own options out of argc and argv.
QStringList HostArguments(int argc, char** argv);

// A variable of the environment that holds host names or paths (HOME, TMPDIR,
// XDG_RUNTIME_DIR, QOR_HOME, QOR_DRIVES), decoded as names are; "" when it is not set.
QString HostEnvironmentValue(const char* variable);

} // namespace os2
