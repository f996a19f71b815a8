#pragma once
// The password as the password file keeps it: a salted slow hash in a form that names its
// own scheme, "$pbkdf2-sha256$<iterations>$<salt>$<key>" (salt and key in base64 without
// padding). A line in the form of a hash ("$" and a scheme's name, then "$") that does not
// parse is refused; any other line is an older file's plain password.

#include <QByteArray>
#include <QString>

namespace qor {

inline constexpr int DefaultPasswordIterations = 600000;
// A stored count beyond this is no hash of ours: checking it would hang the logon.
inline constexpr int MaxPasswordIterations = 10000000;
inline constexpr int PasswordSaltBytes = 16;
inline constexpr int PasswordKeyBytes = 32;

// PBKDF2 with HMAC-SHA256.
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength);

// The stored form of a password, with a fresh random salt.
QString HashPassword(const QString& password, int iterations = DefaultPasswordIterations);

// Whether a stored line is a well-formed hash of the known scheme.
bool IsPasswordHash(const QString& stored);

// Whether a typed password matches the stored line: a well-formed hash, else a plain password
// in a line that is not in the form of a hash ("$", a scheme's name of small Latin letters,
// digits and "-", then "$"); a damaged hash matches nothing. Compared in constant time.
bool VerifyPassword(const QString& typed, const QString& stored);

// Equality that takes the same time wherever the first difference lies.
bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b);

// Overwrites a secret's bytes before it is dropped, and empties it.
void Wipe(QByteArray& bytes);
void Wipe(QString& text);

} // namespace qor
