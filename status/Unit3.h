#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The About window: names, version, credits and the memory figures taken at creation.
class TForm3 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *StaticText1 = nullptr, *StaticText2 = nullptr, *StaticText3 = nullptr,
           *StaticText4 = nullptr, *StaticText5 = nullptr, *StaticText6 = nullptr,
           *StaticText7 = nullptr, *StaticText8 = nullptr;
    QLabel *Label1 = nullptr; // total memory
    QLabel *Label2 = nullptr; // memory load
    QPushButton *Button1 = nullptr;

    void FormCreate();
    void Button1Click();
};

extern TForm3 *Form3;
