#pragma once

#include "core/render/Picture.h"
#include "qtsupport/LedPanel.h"

#include <QWidget>

namespace led {

// The sign's face: the picture drawn as LED dots on black at the largest whole pitch that
// fits its width, with a caption in words over it when the sign shows nothing (switched off).
class SignPanel : public QWidget
{
    Q_OBJECT

public:
    explicit SignPanel(QWidget* parent = nullptr);

    void setPicture(const Picture& picture);
    const Picture& picture() const { return m_picture; }
    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int pitchFor(int width) const;

    Picture m_picture;
    QString m_caption;
    LedPanel m_lamps; // remade when the pitch that fits changes
};

} // namespace led
