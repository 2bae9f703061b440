/*
 * Turns mouse events on the three ruler markers into marker moves and, at the release, into
 * paragraph indents. A press sets MarkerDragging, moves go through dragMarker, which shifts only
 * the marker, and releases go through dropMarker, which ends the drag and calls
 * ApplyRulerAndSyncBar to write all three indents, whichever marker moved.
 */
#include "formatting/RulerGeometry.h"
#include "main_window/Unit1.h"

#include <QFrame>

// A marker's press starts a drag whatever the button; only a left press holds the pointer,
// so during another drag a move or release counts only over a marker, and then for the
// marker under the pointer.

plat::TArrowMarker *TForm1::markerUnder(plat::TArrowMarker *marker, int X, int Y) const
{
    const QPoint inRuler = CoolBar1->mapFromGlobal(marker->mapToGlobal(QPoint(X, Y)));
    QWidget *under = CoolBar1->childAt(inRuler);
    // Another child of the bar, or none, under the pointer gives null.
    for (plat::TArrowMarker *m : {Label1, Label2, Label5})
        if (under == m)
            return m;
    return nullptr;
}

void TForm1::dragMarker(plat::TArrowMarker *marker, int X, int Y)
{
    if (!m_markerCaptured && !marker->rect().contains(X, Y)) {
        plat::TArrowMarker *under = markerUnder(marker, X, Y);
        if (!under)
            return;
        // X must be relative to the marker that moves: with the sender at 100 and the other marker
        // at 140, an X of 50 becomes 10.
        X = under->mapFromGlobal(marker->mapToGlobal(QPoint(X, Y))).x();
        marker = under;
    }
    // The markers track the mouse, so moves also come with no drag going on; they end here.
    if (MarkerDragging != 1)
        return;
    marker->setLeft(ruler::draggedPlace(marker->Left(), X, MarkerGrabOffset));
}

void TForm1::dropMarker(plat::TArrowMarker *marker, Qt::MouseButton button, int X, int Y)
{
    // Kept before the flag is cleared, since the test below needs the state the release found.
    const bool captured = m_markerCaptured;
    if (button == Qt::LeftButton)
        m_markerCaptured = false;
    // An ignored release leaves MarkerDragging at 1, so the drag goes on.
    if (!captured && !marker->rect().contains(X, Y) && !markerUnder(marker, X, Y))
        return;
    MarkerDragging = 0;
    ApplyRulerAndSyncBar();
}

void TForm1::Label1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, int, int)
{
    MarkerGrabOffset = Label1->width() / 2;
    MarkerDragging = 1;
    if (Button == Qt::LeftButton)
        m_markerCaptured = true;
}

void TForm1::Label1MouseMove(Qt::KeyboardModifiers, int X, int Y)
{
    dragMarker(Label1, X, Y);
}

void TForm1::Label1MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    dropMarker(Label1, Button, X, Y);
}

void TForm1::Label2MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, int, int)
{
    MarkerDragging = 1;
    if (Button == Qt::LeftButton)
        m_markerCaptured = true;
}

void TForm1::Label2MouseMove(Qt::KeyboardModifiers, int X, int Y)
{
    dragMarker(Label2, X, Y);
}

void TForm1::Label2MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    dropMarker(Label2, Button, X, Y);
}

void TForm1::Label5MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, int, int)
{
    MarkerDragging = 1;
    if (Button == Qt::LeftButton)
        m_markerCaptured = true;
}

void TForm1::Label5MouseMove(Qt::KeyboardModifiers, int X, int Y)
{
    dragMarker(Label5, X, Y);
}

void TForm1::Label5MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    dropMarker(Label5, Button, X, Y);
}
