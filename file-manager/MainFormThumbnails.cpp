// The thumbnails of the listed pictures: taken from the cache the desktop's programs share or
// made aside by the picture converter's readers, each shown in place of its item's picture
// as it comes, an update of that item alone.
#include "file-manager/BrenvikSettings.h"
#include "file-manager/DiskFollow.h"
#include "file-manager/ListingRules.h"
#include "file-manager/MainForm.h"
#include "file-manager/gbmsize/PictureConverter.h"
#include "platform/pm/IconHandles.h"
#include "platform/pm/Thumbnails.h"
#include "settings/Settings.h"

#include <QIcon>
#include <QPixmap>
#include <QTimer>

namespace brenvik {

namespace {

QImage ReadPicture(const QByteArray& bytes, const QString& name)
{
    QImage picture;
    gbmsize::ReadSourcePicture(bytes, name, &picture, nullptr);
    return picture;
}

} // namespace

bool TMainForm::ThumbnailsFor(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString slow = qor::ReadConfigValue(BrenvikCfgName(), QStringLiteral("SlowDrives"));
    if (slow.contains(folder.at(0), Qt::CaseInsensitive))
        return false;
    if (!m_thumbnails)
        m_thumbnails = new pm::ThumbnailMaker(pm::ThumbnailCache::OfUser(QStringLiteral("brenvik")), ReadPicture, 2, this);
    connect(m_thumbnails, &pm::ThumbnailMaker::Made, this, &TMainForm::ShowThumbnail, Qt::UniqueConnection);
    return !m_thumbnails->InCache(folder);
}

int TMainForm::ThumbnailsPending() const
{
    return m_thumbnails ? m_thumbnails->Pending() : 0;
}

void TMainForm::DropThumbnailRequests()
{
    if (m_thumbnails)
        m_thumbnails->Clear();
    m_thumbnailsShown = false;
}

void TMainForm::AskThumbnails()
{
    DropThumbnailRequests();
    // The items that showed them are gone with the listing.
    for (pm::HPOINTER icon : std::as_const(m_thumbnailIcons))
        pm::WinFreeFileIcon(icon);
    m_thumbnailIcons.clear();
    m_thumbnailsShown = ThumbnailsFor(CurrentFolder);
    if (!m_thumbnailsShown)
        return;
    // Asked once the listing has been painted: the first frame waits for none of them.
    const uint64_t serial = m_follow->listingSerial;
    QTimer::singleShot(0, this, [this, serial] {
        if (!m_thumbnailsShown || !m_follow || m_follow->listingSerial != serial)
            return;
        for (int32_t i = m_follow->folders; i < vFiles->GetCount(); ++i)
            AskThumbnail(vFiles->GetItem(i)->Text);
    });
}

void TMainForm::AskThumbnail(const QString& name)
{
    if (!m_thumbnailsShown || !gbmsize::ReadsKind(name))
        return;
    const pm::ThumbnailSize size =
        vFiles->BitmapSize.width() > pm::ThumbnailSide(pm::ThumbnailSize::Normal) ? pm::ThumbnailSize::Large
                                                                                  : pm::ThumbnailSize::Normal;
    m_thumbnails->Ask(CurrentFolder + name, name, size);
}

void TMainForm::ShowThumbnail(const QString& name, const QImage& thumbnail)
{
    TListViewNode* item = m_follow ? m_follow->itemOfName.value(name) : nullptr;
    if (!item || item->Index() < m_follow->folders)
        return;
    // Kept at the size it is drawn, not the cache's: a folder of a hundred thousand pictures
    // would hold gigabytes. Another size of pictures lists the folder, and asks, anew.
    const QSize drawn = vFiles->BitmapSize * vFiles->devicePixelRatioF();
    const QImage kept = thumbnail.width() > drawn.width() || thumbnail.height() > drawn.height()
        ? thumbnail.scaled(drawn, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : thumbnail;
    const pm::HPOINTER icon = pm::LoadIconHandle(QIcon(QPixmap::fromImage(kept)));
    item->SetIcon(icon);
    const pm::HPOINTER old = m_thumbnailIcons.value(name, pm::NULLHANDLE);
    m_thumbnailIcons.insert(name, icon);
    if (old)
        pm::WinFreeFileIcon(old);
}

void TMainForm::ForgetThumbnail(const QString& name)
{
    const pm::HPOINTER icon = m_thumbnailIcons.take(name);
    if (icon)
        pm::WinFreeFileIcon(icon);
}

void TMainForm::RenameThumbnail(const QString& from, const QString& to)
{
    if (!m_thumbnailIcons.contains(from))
        return;
    ForgetThumbnail(to);
    m_thumbnailIcons.insert(to, m_thumbnailIcons.take(from));
}

} // namespace brenvik
