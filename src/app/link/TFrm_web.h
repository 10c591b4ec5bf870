#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;
class QToolButton;

namespace led {

class Dialogs;

namespace texts {
inline constexpr const char* WebPageOpened = "單點伺服器的設定網頁已在瀏覽器中開啟：";
inline constexpr const char* WebPageNotOpened = "無法開啟瀏覽器，請在瀏覽器中輸入：";
inline constexpr const char* WebPageHint =
    "在設定網頁中改好IP及傳輸率並儲存後，關閉本視窗：程式等候5秒後重新搜尋單點伺服器。";
inline constexpr const char* WebAddressInvalid = "不是正確的IP位置：";
} // namespace texts

// "Frm_web": a device server's own set-up page, opened in the system's browser (the
// program holds no browser), with the three set-up pictures beside it. The page is asked
// for once the window shows, and again from "重新開啟設定網頁".
class TFrm_web : public QDialog
{
    Q_OBJECT

public:
    TFrm_web(Dialogs& dialogs, QWidget* parent = nullptr);

    // The device server's address, shown in the red label.
    void setAddress(const QString& ip);
    QString address() const;
    // http://IP/, or an empty URL when the text is no host name.
    QUrl pageUrl() const;

    QLabel* addressLabel() const { return m_address; }
    QToolButton* foldButton() const { return m_fold; }
    QWidget* picturePanel() const { return m_pictures; }
    QPushButton* reopenButton() const { return m_reopen; }
    QLabel* pageState() const { return m_state; }

    // Shows the page in the system's browser; false when it could not be opened.
    bool FindAddress();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void HomePageRequest();

    Dialogs& m_dialogs;
    QLabel* m_address = nullptr;
    QToolButton* m_fold = nullptr;
    QWidget* m_pictures = nullptr;
    QPushButton* m_reopen = nullptr;
    QLabel* m_state = nullptr;
};

// The set-up pictures of the folding panel, drawn here rather than shipped as files:
// 0 the wiring, 1 the address settings, 2 the serial settings.
QPixmap setupPicture(int which);

} // namespace led
