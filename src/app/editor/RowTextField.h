#pragma once

#include "core/editor/RowEditModel.h"
#include "core/render/Picture.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <string_view>

class QAction;

namespace led {
class GlyphTable;
}

namespace led::app {

// One row's text field: shows the row image as the sign would, magnified, and hands keys,
// mouse and input-method text to its RowEditModel, which holds every editing rule. It
// repaints when the model reports a change. The model and the glyph table must outlive it.
class RowTextField : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DefaultZoom = 2;
    // Clipboard format that keeps a copied row part's colours (Big5 text, then attributes).
    static constexpr const char* RowMimeType = "application/x-ledcaption-row";

    RowTextField(RowEditModel& model, const GlyphTable& glyphs, QWidget* parent = nullptr);
    ~RowTextField() override;

    RowEditModel& model() const { return m_model; }
    int zoom() const { return m_zoom; }
    // 1, 2 or 3; other values are brought into that range.
    void setZoom(int zoom);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where the caret stands (the active end of the selection), in widget coordinates.
    QRect caretRect() const;
    // The byte boundary nearest to a point, within the text.
    std::size_t cellAt(QPoint point) const;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    QAction* cutAction() const { return m_cut; }
    QAction* copyAction() const { return m_copy; }
    QAction* pasteAction() const { return m_paste; }
    QAction* deleteAction() const { return m_delete; }

public slots:
    void cut();
    void copy();
    void paste();
    void deleteSelection();

signals:
    // Something the operator should read (Traditional Chinese): a refused character or
    // paste. Meant for a status bar; the field never opens a box itself.
    void refused(const QString& message);

protected:
    // The field's events as the model takes them; a grid overrides these to route them
    // through its own rules (moving between rows, focus).
    virtual void sendKey(EditKey key, bool shift);
    virtual RowEditModel::Typed sendText(std::string_view utf8);
    virtual void sendPress(std::size_t pos);
    virtual void sendRelease(std::size_t pos);
    virtual void sendEnter();
    virtual void sendExit();

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void modelChanged(unsigned what);
    void typeText(const QString& text);
    void updateActions();

    RowEditModel& m_model;
    const GlyphTable& m_glyphs;
    ObserverList<RowChange>::Id m_subscription = 0;
    int m_zoom = DefaultZoom;
    std::size_t m_shownLength = 0;
    bool m_dirty = true;
    bool m_dragging = false;
    Picture m_picture;
    QImage m_image;
    QString m_preedit;
    QAction* m_cut = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_paste = nullptr;
    QAction* m_delete = nullptr;
};

} // namespace led::app
