#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace led {

// The program's version as the build gives it ("0.1").
QString programVersion();

// "關於": a picture with the program's name and version, and "離開".
class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    QLabel* picture() const { return m_picture; }
    QLabel* versionLabel() const { return m_version; }
    QPushButton* closeButton() const { return m_close; }

private:
    QLabel* m_picture = nullptr;
    QLabel* m_version = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace led
