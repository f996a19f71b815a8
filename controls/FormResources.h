#pragma once
// Form data of a component: named resources, written by the form designer and read back
// when the form is built. A picture is stored as its own resource list holding one entry
// "rnBitmap" with the picture as a BMP file.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

namespace qor {

struct TResource {
    QString name;
    QByteArray data;
};

class TResourceStream {
public:
    TResourceStream() = default;
    // A stream that takes at most `capacity` bytes of data (a full target), -1: no limit.
    explicit TResourceStream(qsizetype capacity) : m_capacity(capacity) {}
    virtual ~TResourceStream() = default;

    // Appends one resource; false when the stream cannot take it.
    virtual bool NewResourceEntry(const QString& name, const QByteArray& data);
    const QVector<TResource>& Entries() const { return m_entries; }

    // The entries as one block (name, NUL, 32-bit little-endian length, data), and back;
    // a damaged block gives the entries read before the damage.
    QByteArray Serialize() const;
    static QVector<TResource> Parse(const QByteArray& block);

private:
    QVector<TResource> m_entries;
    qsizetype m_capacity = -1;
    qsizetype m_used = 0;
};

// A picture as resource data, and back (a null image when the data holds none).
QByteArray BitmapResourceData(const QImage& picture);
QImage BitmapFromResourceData(const QByteArray& data);

} // namespace qor
