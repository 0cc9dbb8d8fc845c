#pragma once
// The designer's drawing area: the page with its bands one under the other, each under a caption
// strip, and the objects on them. Objects are selected, moved and resized with the mouse (snapped
// to the grid) and the arrow keys; a band's height follows its lower edge; fields dropped from the
// field list become texts. Every change is asked of the DesignDocument, so it can be undone.

#include "report/CanvasLayout.h"
#include "report/Design.h"

#include <QHash>
#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

namespace gz::ui {

// Mime type of a field dragged from the field list: "channel\nfield\nlabel\nnumeric(0/1)".
inline QString fieldMimeType() {
    return QStringLiteral("application/x-gz-report-field");
}

class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    enum class Tool { Select, Text, Line, Rect, Picture, Barcode };
    // How a field shows in the design: "RMDBDataSet1.xm" → its display label ("姓名").
    using FieldNamer = std::function<QString(const QString& channel, const QString& field)>;

    DesignCanvas(report::DesignDocument& doc, FieldNamer namer, QWidget* parent = nullptr);

    double zoom() const { return scale_; } // pixels per millimetre
    void setZoom(double pixelsPerMm);
    double gridSize() const { return grid_; }
    bool snapToGrid() const { return snap_; }
    bool gridShown() const { return showGrid_; }
    void setGrid(double mm, bool snap, bool show);

    const report::Selection& selection() const { return sel_; }
    void setSelection(const report::Selection& sel);
    // The band new objects and fields go to: that of the selection, else the one last clicked,
    // else the master data band.
    int currentBand() const;
    void setCurrentBand(int band);
    // True when the band itself (not an object on it) is what the user selected.
    bool bandSelected() const { return bandSelected_; }

    Tool tool() const { return tool_; }
    void setTool(Tool t);

    // Geometry, for tests and the window: where a band's area starts on screen, and the screen
    // point of a place in a band (mm).
    int bandAreaTop(int band) const;
    QPoint toScreen(int band, QPointF mm) const;
    QPointF toMm(int band, QPoint px) const;
    int bandAt(int y) const; // -1 outside every band
    QRect objectScreenRect(const report::ObjectRef& r) const;

    // Moves or resizes the selection by a step of the keyboard.
    void nudge(double dx, double dy, bool resize);

    QSize sizeHint() const override;

signals:
    void selectionChanged();
    void toolFinished();
    void editTextRequested();
    void contextMenuWanted(QPoint globalPos);
    void status(const QString& text);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class Drag { None, Pending, Move, Resize, Rubber, BandHeight, Place };

    void relayout();
    void rebuildCache();
    void documentChanged();
    double snapped(double mm) const;
    QRectF screenRect(int band, const QRectF& mm) const;
    report::ObjectRef objectAt(QPoint p) const;
    int handleAt(QPoint p) const; // of the single selected object, -1 when none
    int bandEdgeAt(QPoint p) const;
    std::vector<QRect> handleRects(const report::ObjectRef& r, const QRectF& mmRect) const;
    QRectF draggedRect(const report::ObjectRef& r) const; // mm, with the drag applied
    void paintBand(QPainter& p, int band, const QRect& clip);
    void paintObject(QPainter& p, int band, int index, const report::ReportObject& o, const QRectF& mm);
    QRect selectionBounds() const; // screen, of the selection as drawn now
    void emitStatus();
    void finishPlacing(QPointF endMm);
    QString displayText(const QString& text) const;

    report::DesignDocument& doc_;
    FieldNamer namer_;
    double scale_ = 3.0;
    double grid_ = 1.0;
    bool snap_ = true;
    bool showGrid_ = true;
    Tool tool_ = Tool::Select;
    report::Selection sel_;
    int currentBand_ = -1;
    bool bandSelected_ = false;

    // Where the bands and objects are on screen (report/CanvasLayout.h).
    report::CanvasLayout layout_;

    // What the paint reuses between frames: the text as shown, fonts, pictures and barcode bars.
    std::vector<std::vector<QString>> shown_;
    QHash<QString, QFont> fonts_;
    QHash<QString, QImage> pictures_;
    QHash<QString, std::vector<QRectF>> bars_;

    // The drag in progress.
    Drag drag_ = Drag::None;
    QPoint pressPos_;
    int pressBand_ = -1;
    QPointF pressMm_;
    double dx_ = 0, dy_ = 0; // mm, the move shown while dragging
    int targetBand_ = -1;    // the band the dragged objects go to (their own unless moved out)
    int handle_ = -1;
    QRectF resizeFrom_, resizeTo_;
    QRect rubber_;
    double bandHeight_ = 0;
    report::Selection rubberBase_;
};

} // namespace gz::ui
