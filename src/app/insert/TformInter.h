#pragma once

#include "core/document/InsertBook.h"
#include "core/protocol/AutoInsert.h"

#include <QDialog>

#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace led {

class CommandLink;
class Workspace;

namespace texts {
inline constexpr const char* PhraseTooLong = "加入片語後超過 50 個位元組，無法加入。";
} // namespace texts

// "插播訊息模式": the manual lines sent by hand, the automatic table re-sent every few
// minutes while the window stays open, and the two phrase lists dragged into both. The
// controls write through to the project's insert book, so a project save keeps them.
class TformInter : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ShownManualLines = 9;
    static constexpr int ShownAutoRows = 99;
    static constexpr int ManualLineMaxBytes = 50;

    // One transmission through the current port; false when it failed (the sender has
    // told the operator why). By default the window's own command link.
    using Sender = std::function<bool(const Bytes& bytes)>;

    explicit TformInter(Workspace& workspace, QWidget* parent = nullptr);
    ~TformInter() override;

    void setSender(Sender sender) { m_send = std::move(sender); }
    CommandLink* link() const { return m_link; }

    // The one-second timer; tests stop it and call tick() themselves.
    QTimer* timer() const { return m_timer; }
    void tick();
    const AutoInsert& automatic() const { return m_auto; }

    int selectedLine() const { return m_selected; } // 1–10
    void selectLine(int line);                      // ChangeItem
    void sendManual();                              // "插播" and double-click
    void toggleRow(int row);                        // 0–98, "啟動/關閉"
    void stopRow(int row);                          // 0–98, the "秒數" cell
    void togglePhraseEdit();                        // pbPaste
    // Appends a phrase as a drop does; false when the line would grow past its length.
    bool dropOnLine(int line, const Bytes& phrase);
    void dropOnRow(int row, const Bytes& phrase);

    // The insert file of the current project into the book and the controls, and back.
    void loadInt();
    void saveInt();
    // Shows the book as it is (after the phrase book changed it).
    void refreshFromBook();

    QLineEdit* manualLine(int line) const { return m_lines.at(static_cast<std::size_t>(line - 1)); }
    QTableWidget* autoTable() const { return m_table; }
    QTableWidget* dedicatedGrid() const { return m_dedicated; }
    QTableWidget* commonGrid() const { return m_common; }
    QSpinBox* countField() const { return m_count; }
    QSpinBox* intervalField() const { return m_interval; }
    QLabel* secondsLabel() const { return m_seconds; }
    QLabel* runningLabel() const { return m_running; }
    QPushButton* rowButton(int row) const;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QGroupBox* buildManual();
    QGroupBox* buildAutomatic();
    QWidget* buildPhrases();
    QTableWidget* buildPhraseGrid(const char* name, const char* caption);
    void fillPhraseGrid(QTableWidget* grid, const std::array<Bytes, PhraseCount>& phrases);
    void showRow(int row);
    void showRunning();
    void showSeconds();
    void sendRow(int row, std::uint8_t slot);
    bool dragFromGrid(QTableWidget* grid, QEvent* e);

    Workspace& m_ws;
    InsertBook& m_book;
    CommandLink* m_link = nullptr;
    Sender m_send;
    AutoInsert m_auto;
    QTimer* m_timer = nullptr;
    std::array<QLineEdit*, ManualLineCount> m_lines{};
    int m_selected = 1;
    QSpinBox* m_count = nullptr;
    QSpinBox* m_interval = nullptr;
    QLabel* m_seconds = nullptr;
    QLabel* m_running = nullptr;
    QTableWidget* m_table = nullptr;
    QTableWidget* m_dedicated = nullptr;
    QTableWidget* m_common = nullptr;
    QWidget* m_phrasePanel = nullptr;
    QPushButton* m_editButton = nullptr;
    QLabel* m_phraseHint = nullptr;
    bool m_editMode = false;
    bool m_filling = false; // the controls are being set from the book
    QPoint m_pressAt;
    bool m_closing = false;
    // Sending waits in a local event loop where the timer goes on: ticks that arrive then
    // are counted and worked off afterwards, in order.
    bool m_inTick = false;
    int m_pendingTicks = 0;
};

} // namespace led
