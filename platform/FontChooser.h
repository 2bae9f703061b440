#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace plat {

// The font dialog: face, style, size, strike-out, underline, one of sixteen colours, and a
// sample. It holds exactly the choice it was given until the user changes something, so
// confirming it unchanged gives the same face, size, styles and colour back; a face or a size
// that its lists do not hold stays as given or typed. Sizes go in half points, from 1 to 1638.
// OK refuses, with a message, a face that is neither listed nor the one given and a size that
// is no such number, and the dialog stays open. Enter confirms and Esc cancels wherever the
// focus is, as in any dialog.
class FontChooser : public QDialog
{
    Q_OBJECT
public:
    explicit FontChooser(QWidget *parent = nullptr);

    // Only the family, point size, bold, italic, underline and strike-out are taken.
    void setChoice(const QFont &font, const QColor &color);
    QFont chosenFont() const;
    QColor chosenColor() const;

    // The four style entries, in the order the list shows them.
    static QStringList styleNames();
    // The size a text names, in half points; 0 when it is not a number from 1 to 1638 (with a
    // point or a comma before the decimals).
    static int halfPointsOf(const QString &text);

    void accept() override;

private:
    // The constructor's steps, in this order.
    void createControls();
    QDialogButtonBox *createButtons();
    void sizeControls();
    void layOut(QDialogButtonBox *buttons);
    void connectControls();

    void faceEdited(const QString &text);
    void sizeEdited(const QString &text);
    void updateSample();
    QString chosenFace() const;
    int chosenHalfPoints() const;

    QLineEdit *m_faceEdit;
    QListWidget *m_faceList;
    QLineEdit *m_styleEdit;
    QListWidget *m_styleList;
    QLineEdit *m_sizeEdit;
    QListWidget *m_sizeList;
    QCheckBox *m_strikeOut;
    QCheckBox *m_underline;
    QComboBox *m_color;
    QLabel *m_sample;
    QPushButton *m_ok;
    QString m_givenFace; // kept as given, also when no installed family has that name
    bool m_syncing = false;
};

} // namespace plat
