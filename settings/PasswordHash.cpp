/*
 * Derives and checks password hashes stored as "$pbkdf2-sha256$<iterations>$<salt>$<key>", with
 * salt and key in Base64 without trailing "=". HashPassword draws a random salt, runs Pbkdf2Sha256
 * over the UTF-8 password and builds that line. VerifyPassword parses a stored line back, derives
 * a key with the same salt and count, and compares the two in constant time; lines that are not
 * hashes fall back to a plain-text comparison. Wipe clears each buffer that held a secret once it
 * is done.
 */
#include "settings/PasswordHash.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

#include <cstring>
#include <string.h>

namespace qor {

namespace {

const QLatin1String kScheme("pbkdf2-sha256");
constexpr int kBlock = 64; // SHA-256's block size

const QByteArray::Base64Options kBase64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

// HMAC-SHA256 with the key already padded and masked, over fixed buffers: the loop runs
// hundreds of thousands of times per password.
class Hmac {
public:
    static constexpr int Size = 32;

    // Keys longer than one block are first hashed to 32 bytes. Every key is then zero-padded to 64
    // and masked once with HMAC's inner and outer pads, so each mac call starts straight from the
    // two padded blocks.
    explicit Hmac(QByteArray key)
    {
        if (key.size() > kBlock)
            key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
        key.resize(kBlock, '\0');
        for (int i = 0; i < kBlock; ++i) {
            m_inner[i] = char(key[i] ^ 0x36);
            m_outer[i] = char(key[i] ^ 0x5c);
        }
        Wipe(key);
    }
    ~Hmac()
    {
        explicit_bzero(m_inner, sizeof m_inner);
        explicit_bzero(m_outer, sizeof m_outer);
        explicit_bzero(m_digest, sizeof m_digest);
    }
    // The code of a message into out[Size].
    void mac(QByteArrayView message, char* out)
    {
        m_hash.reset();
        m_hash.addData(QByteArrayView(m_inner, kBlock));
        m_hash.addData(message);
        std::memcpy(m_digest, m_hash.resultView().data(), Size);
        m_hash.reset();
        m_hash.addData(QByteArrayView(m_outer, kBlock));
        m_hash.addData(QByteArrayView(m_digest, Size));
        std::memcpy(out, m_hash.resultView().data(), Size);
    }

private:
    char m_inner[kBlock];
    char m_outer[kBlock];
    char m_digest[Size];
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};

struct StoredHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool decodeBase64(const QString& text, QByteArray* out)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // Only ASCII letters, digits, "+" and "/" pass, so "=" padding, whitespace and non-ASCII
        // letters are refused before Qt decodes.
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'+' && c != u'/')
            return false;
    }
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return false;
    *out = *result;
    return true;
}

bool parse(const QString& stored, StoredHash* hash)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // "$pbkdf2-sha256$600000$AAAA$BBBB" splits into "", the scheme, the count, the salt and the
    // key; any extra or missing "$" changes the number of parts.
    if (parts.size() != 5 || !parts[0].isEmpty() || parts[1] != kScheme)
        return false;
    const QString& count = parts[2];
    // At most nine digits keeps the count in int range (999999999 is below 2147483647), and no
    // leading zero gives each count a single spelling.
    if (count.isEmpty() || count.size() > 9 || count.startsWith(QLatin1Char('0')))
        return false;
    for (const QChar c : count) {
        if (c < u'0' || c > u'9')
            return false;
    }
    hash->iterations = count.toInt();
    if (hash->iterations < 1 || hash->iterations > MaxPasswordIterations)
        return false;
    return decodeBase64(parts[3], &hash->salt) && decodeBase64(parts[4], &hash->key)
           && hash->key.size() == PasswordKeyBytes;
}

// A line in the form of a hash of some scheme, well-formed or not.
bool LooksLikePasswordHash(const QString& stored)
{
    if (!stored.startsWith(QLatin1Char('$')))
        return false;
    // Requires a non-empty scheme name between the first two "$": "$$x" gives end 1 and is
    // refused.
    const qsizetype end = stored.indexOf(QLatin1Char('$'), 1);
    if (end <= 1)
        return false;
    for (const QChar c : QStringView(stored).mid(1, end - 1)) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-'))
            return false;
    }
    return true;
}

} // namespace

QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength)
{
    Hmac hmac(password);
    QByteArray derived;
    char u[Hmac::Size];
    char t[Hmac::Size];
    // Each 32-byte block hashes the salt plus its big-endian number, starting at 1. For a key
    // length of 40, two blocks give 64 bytes, which are truncated to 40.
    for (quint32 block = 1; derived.size() < keyLength; ++block) {
        QByteArray message = salt;
        message.append(char(block >> 24)).append(char(block >> 16)).append(char(block >> 8)).append(char(block));
        hmac.mac(message, u);
        std::memcpy(t, u, sizeof t);
        // The first code is already in t. Each further round feeds the previous code back in and
        // XORs it into t, giving iterations rounds in all.
        for (int i = 1; i < iterations; ++i) {
            hmac.mac(QByteArrayView(u, Hmac::Size), u);
            for (int k = 0; k < Hmac::Size; ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        derived.append(t, Hmac::Size);
    }
    explicit_bzero(u, sizeof u);
    explicit_bzero(t, sizeof t);
    derived.truncate(keyLength);
    return derived;
}

QString HashPassword(const QString& password, int iterations)
{
    QByteArray salt(PasswordSaltBytes, Qt::Uninitialized);
    // The system generator fills the whole salt, so two hashes of the same password differ.
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    QByteArray secret = password.toUtf8();
    QByteArray key = Pbkdf2Sha256(secret, salt, iterations, PasswordKeyBytes);
    Wipe(secret);
    const QString stored = QLatin1Char('$') + kScheme + QLatin1Char('$') + QString::number(iterations)
                           + QLatin1Char('$') + QString::fromLatin1(salt.toBase64(kBase64)) + QLatin1Char('$')
                           + QString::fromLatin1(key.toBase64(kBase64));
    Wipe(key);
    return stored;
}

bool IsPasswordHash(const QString& stored)
{
    StoredHash hash;
    return parse(stored, &hash);
}

bool VerifyPassword(const QString& typed, const QString& stored)
{
    QByteArray secret = typed.toUtf8();
    StoredHash hash;
    bool same;
    // A well-formed hash is checked by deriving a key with its own salt and count; the typed
    // password is never compared directly.
    if (parse(stored, &hash)) {
        QByteArray key = Pbkdf2Sha256(secret, hash.salt, hash.iterations, PasswordKeyBytes);
        same = ConstantTimeEquals(key, hash.key);
        Wipe(key);
        Wipe(hash.key);
    } else {
        // A plain password: digests of both, so that neither length shows in the time taken.
        // A damaged hash is no password at all: taken as plain, the line itself would log on.
        QByteArray plain = stored.toUtf8();
        QByteArray a = QCryptographicHash::hash(secret, QCryptographicHash::Sha256);
        QByteArray b = QCryptographicHash::hash(plain, QCryptographicHash::Sha256);
        same = ConstantTimeEquals(a, b) && !LooksLikePasswordHash(stored);
        Wipe(plain);
        Wipe(a);
        Wipe(b);
    }
    Wipe(secret);
    return same;
}

bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    // Differing sizes mark a difference up front. The loop still runs over all of a, taking b's
    // bytes round-robin (or 0 when b is empty), so b's length does not change the work done.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    const qsizetype n = a.size();
    for (qsizetype i = 0; i < n; ++i)
        diff |= unsigned(uchar(a[i]) ^ uchar(b.isEmpty() ? 0 : b[i % b.size()]));
    return diff == 0;
}

void Wipe(QByteArray& bytes)
{
    // When the bytes are shared with another QByteArray, only this reference is dropped and the
    // other holder keeps its bytes. Writing through data() would first detach and zero only a
    // fresh copy.
    if (!bytes.isEmpty() && !bytes.isDetached())
        bytes.clear(); // shared: only our reference goes
    if (!bytes.isEmpty())
        explicit_bzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

void Wipe(QString& text)
{
    if (!text.isEmpty() && !text.isDetached())
        text.clear();
    if (!text.isEmpty())
        explicit_bzero(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}

} // namespace qor
