#include "platform/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace plat {

namespace {

// "Name|pattern;pattern|Name|pattern" as Qt's file dialogs want it: "Name (pattern pattern)".
QStringList qtFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return result;
}

// The sixteen colours a font dialog offers for the text.
const QList<QPair<const char *, QColor>> &textColors()
{
    static const QList<QPair<const char *, QColor>> colors = {
        {"Black", QColor(0, 0, 0)},         {"Maroon", QColor(128, 0, 0)},
        {"Green", QColor(0, 128, 0)},       {"Olive", QColor(128, 128, 0)},
        {"Navy", QColor(0, 0, 128)},        {"Purple", QColor(128, 0, 128)},
        {"Teal", QColor(0, 128, 128)},      {"Gray", QColor(128, 128, 128)},
        {"Silver", QColor(192, 192, 192)},  {"Red", QColor(255, 0, 0)},
        {"Lime", QColor(0, 255, 0)},        {"Yellow", QColor(255, 255, 0)},
        {"Blue", QColor(0, 0, 255)},        {"Fuchsia", QColor(255, 0, 255)},
        {"Aqua", QColor(0, 255, 255)},      {"White", QColor(255, 255, 255)},
    };
    return colors;
}

QIcon swatch(const QColor &color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

// Runs a file dialog offering the last name and type entry; on OK takes the new ones.
bool runFileDialog(QFileDialog &fd, const QString &filter, int &filterIndex, QString &fileName)
{
    const QStringList filters = qtFilters(filter);
    fd.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size())
        fd.selectNameFilter(filters[filterIndex - 1]);
    if (!fileName.isEmpty())
        fd.selectFile(fileName);
    if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty())
        return false;
    fileName = fd.selectedFiles().constFirst();
    filterIndex = int(filters.indexOf(fd.selectedNameFilter())) + 1;
    return true;
}

class RealDialogs : public DialogProvider
{
public:
    MsgButton messageBox(const MessageBoxRequest &request) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(request.caption);
        box.setText(request.text);
        switch (request.icon) {
        case MsgIcon::Stop: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::None: break;
        }
        QList<QPair<QPushButton *, MsgButton>> buttons;
        for (MsgButton b : request.buttons) {
            QPushButton *button = nullptr;
            switch (b) {
            case MsgButton::Ok: button = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole); break;
            case MsgButton::Yes: button = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole); break;
            case MsgButton::No: button = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole); break;
            case MsgButton::Cancel: button = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole); break;
            }
            buttons << qMakePair(button, b);
            if (b == request.defaultButton)
                box.setDefaultButton(button);
            if (b == request.escapeButton)
                box.setEscapeButton(button);
        }
        box.exec();
        for (const auto &[button, b] : buttons)
            if (box.clickedButton() == button)
                return b;
        return request.escapeButton;
    }

    bool executeOpen(TOpenDialog &dialog) override
    {
        QFileDialog fd(dialog.owner);
        fd.setAcceptMode(QFileDialog::AcceptOpen);
        fd.setFileMode(QFileDialog::AnyFile); // a typed name of a missing file is returned
        if (!runFileDialog(fd, dialog.Filter, dialog.FilterIndex, dialog.FileName))
            return false;
        dialog.ReadOnlyChecked = false;
        return true;
    }

    bool executeSave(TSaveDialog &dialog) override
    {
        QFileDialog fd(dialog.owner);
        fd.setAcceptMode(QFileDialog::AcceptSave);
        fd.setOption(QFileDialog::DontConfirmOverwrite);
        return runFileDialog(fd, dialog.Filter, dialog.FilterIndex, dialog.FileName);
    }

    // Qt's font dialog with its effects (strike-out, underline), and below it the text
    // colour, which Qt's dialog lacks.
    bool executeFont(TFontDialog &dialog) override
    {
        QDialog box(dialog.owner);
        box.setWindowTitle(QStringLiteral("Font"));
        auto *fonts = new QFontDialog(&box);
        fonts->setWindowFlags(Qt::Widget);
        fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        fonts->setCurrentFont(dialog.Font);

        auto *colors = new QComboBox(&box);
        colors->setAccessibleName(QStringLiteral("Color"));
        for (const auto &[name, color] : textColors())
            colors->addItem(swatch(color), QString::fromLatin1(name), color);
        int current = colors->findData(dialog.Color);
        if (current < 0) {
            colors->addItem(swatch(dialog.Color), QStringLiteral("Custom"), dialog.Color);
            current = colors->count() - 1;
        }
        colors->setCurrentIndex(current);
        auto *colorLabel = new QLabel(QStringLiteral("&Color:"), &box);
        colorLabel->setBuddy(colors);

        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);

        auto *colorRow = new QHBoxLayout;
        colorRow->addWidget(colorLabel);
        colorRow->addWidget(colors);
        colorRow->addStretch(1);
        auto *layout = new QVBoxLayout(&box);
        layout->addWidget(fonts);
        layout->addLayout(colorRow);
        layout->addWidget(buttons);

        if (box.exec() != QDialog::Accepted)
            return false;
        dialog.Font = fonts->currentFont();
        dialog.Color = colors->currentData().value<QColor>();
        return true;
    }

    bool executeColor(TColorDialog &dialog) override
    {
        const QColor color = QColorDialog::getColor(dialog.Color, dialog.owner);
        if (!color.isValid())
            return false;
        dialog.Color = color;
        return true;
    }

    bool executePrint(TPrintDialog &dialog) override
    {
        QPrintDialog pd(&Printer(), dialog.owner);
        return pd.exec() == QDialog::Accepted;
    }

    bool executePrinterSetup(TPrinterSetupDialog &dialog) override
    {
        QPageSetupDialog pd(&Printer(), dialog.owner);
        return pd.exec() == QDialog::Accepted;
    }
    void beep() override { QApplication::beep(); }
};

DialogProvider *installed = nullptr;

} // namespace

DialogProvider &dialogs()
{
    static RealDialogs real;
    return installed ? *installed : real;
}

void setDialogs(DialogProvider *provider)
{
    installed = provider;
}

void ShowMessage(const QString &text)
{
    MessageBoxRequest request;
    request.caption = QGuiApplication::applicationDisplayName();
    request.text = text;
    dialogs().messageBox(request);
}

MsgButton MessageDlg(const MessageBoxRequest &request)
{
    return dialogs().messageBox(request);
}

void MessageBeep()
{
    dialogs().beep();
}

QPrinter &Printer()
{
    // Never destroyed: tearing a printer down after the application object is unsafe.
    static QPrinter *printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

} // namespace plat
