#pragma once
// The tool's message files: a text store of numbered messages.
//
// UTF-8 text; lines end with LF or CR LF. The first line is the signature "QORMSG NUV".
// A line beginning with ";" is a comment. A message begins with a line
// "NUVnnnnK: text" (n the number in four digits, K the kind: I, W, E, or X for a text
// written without identifier); the lines up to the next message continue it. Every line
// of a text ends with CR LF; blank lines at the end of a message are dropped. Percent
// signs of placeholders are written "$$". The first message of a number counts.

#include <QByteArray>
#include <QString>

namespace nuvap {

// The text of message `number` as the tool expects it: the kind, one blank, the text,
// at most `maxBytes` bytes (cut at a character boundary). False when the file cannot be
// read, is no message file, or lacks the message.
bool LoadMessage(const QString& os2Path, int number, QByteArray* text, int maxBytes = 4085);

// The same over a message file's contents.
bool FindMessage(const QByteArray& contents, int number, QByteArray* text, int maxBytes = 4085);

// Cuts UTF-8 text to at most `maxBytes` bytes without splitting a character.
QByteArray CutUtf8(const QByteArray& text, int maxBytes);

} // namespace nuvap
