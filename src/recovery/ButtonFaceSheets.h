// Style sheets that give a push button its picture faces: one border image per
// state, all at the button's size.
#pragma once

#include <QString>

struct ButtonFaces
{
    QString normal;
    QString hover;    // empty: no hover face
    QString pressed;  // empty: no pressed face
    QString checked;  // empty: no checked face
    QString disabled; // empty: no disabled face
    int width = 0;
    int height = 0;
};

// "QPushButton{border-image: url(:/images/<normal>); ...}" followed by one
// rule per given state, each image taken from ":/images/".
QString BorderImageSheet(const ButtonFaces& faces);
