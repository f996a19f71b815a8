#pragma once
// Finding a folder's entry by its name without regard to case, for a path a user typed in
// the OS/2 form whose exact name is not there: the folder is read, and its names compared
// case-folded. Names taken from a listing never come here: they name their entry exactly;
// a listing that is made anyway can find such a name among its own (EntryForName).

#include <QByteArray>
#include <QString>

namespace os2 {

// The entry of a host folder that matches a name without regard to case: the lowest in
// byte order when several do; "" when none does. *folderRead (when asked) says whether the
// folder could be read at all.
QString CaseInsensitiveMatch(const QString& hostFolder, const QString& name, bool* folderRead = nullptr);

// Among the names of one folder that a caller has read already (a listing), the entry that a
// path look-up takes for `name`: the one spelt exactly so, else the lowest in byte order of
// those that match without regard to case; "" when none does. Every name is offered once.
class EntryForName {
public:
    explicit EntryForName(const QString& name);
    void Offer(const QString& entry);
    const QString& Chosen() const { return m_chosen; }

private:
    QString m_name;
    QString m_folded;
    QString m_chosen;
    QByteArray m_chosenBytes;
    bool m_exact = false;
};

} // namespace os2
