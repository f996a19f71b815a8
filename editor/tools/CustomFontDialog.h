#pragma once
// A font-selection dialog that works on the system's font-name strings: size, ".", face name
// and emphasis suffixes ("8.Helv", "10.Helv.Bold"), as a window's font presentation
// parameter takes them. It offers the installed faces, the sizes the chosen face has, five
// emphasis check boxes and a sample, and keeps the last choice between showings.
//
// Coordinates of the controls are the class library's: left and bottom edges from the lower
// left corner of the client area.

#include "editor/tools/ScreenFonts.h"

#include "platform/pm/Form.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace editor {

class TCustomFontDialog : public pm::TForm {
    Q_OBJECT
public:
    explicit TCustomFontDialog(QWidget* owner = nullptr);
    ~TCustomFontDialog() override;

    QComboBox* NameBox = nullptr;
    QComboBox* SizeBox = nullptr;
    QPushButton* ExampleButton = nullptr;
    QCheckBox* ItalicBox = nullptr;
    QCheckBox* BoldBox = nullptr;
    QCheckBox* OutlineBox = nullptr;
    QCheckBox* UnderscoreBox = nullptr;
    QCheckBox* StrikeoutBox = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

    // "10.Helv.Italic.Bold": the point size, ".", the face name with suffixes.
    QString FontName() const;
    // Takes such a string apart into the controls; "" stands for "8.Helv".
    void SetFontName(const QString& name);
    // The screen's font for the face name with suffixes and the size; none when it has none.
    std::optional<TScreenFont> EditFont() const;
    // Sets the controls from a font; none stands for the screen's default font.
    void SetEditFont(const std::optional<TScreenFont>& font);
    // pm::TFontAttr bits from the check boxes (italic and bold only when the face name does
    // not say so itself).
    unsigned Attributes() const;
    // Rewrites the font name with these emphases.
    void SetAttributes(unsigned attributes);

    // The face shown in NameBox, which may be one no installed font has.
    QString FaceText() const;
    // The point size: the default font's with "System Default Font", otherwise the number in
    // SizeBox, 0 when it is none.
    int PointSize() const;
    // The face name followed by the suffixes of a set of emphases.
    QString FaceWithSuffixes(unsigned attributes) const;

    // Refreshes the sample and the states of the controls.
    void UpdateExample();

protected:
    virtual void Setup();
    virtual void SetupShow();
    void showEvent(QShowEvent* event) override;

private:
    void SetFaceText(const QString& face);
    void NameSelected();
    void FillSizeList(std::optional<TScreenFont>& font);
    void RefreshIfCreated();
    unsigned BoxAttributes() const;
    bool HasInstalledFace(const QString& face) const;

    bool m_windowCreated = false;
    bool m_inSetupShow = false;
    QString m_unlistedFace; // shown while NameBox's list lacks the face
};

} // namespace editor
