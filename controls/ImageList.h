#pragma once
// The class library's image list: pictures, each with an optional mask, by index. A
// control that links to a list learns of its end through `destroyed`.

#include <QImage>
#include <QObject>
#include <QVector>

namespace qor {

class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(QObject* owner = nullptr);
    ~TImageList() override;

    int Count() const { return int(m_pictures.size()); }
    // Appends a picture with its mask (an empty mask: none) and returns its index.
    int Add(const QImage& picture, const QImage& mask = QImage());
    // Copies of the picture and the mask at an index; empty ones for an invalid index.
    QImage GetBitmap(int index) const;
    QImage GetMask(int index) const;

private:
    struct Entry {
        QImage picture;
        QImage mask;
    };
    QVector<Entry> m_pictures;
};

} // namespace qor
