#pragma once

#include <QWidget>

class TGoto_dialog : public QWidget
{
    Q_OBJECT
public:
    explicit TGoto_dialog(QWidget *parent = nullptr);
};

extern TGoto_dialog *Goto_dialog;
