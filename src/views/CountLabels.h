// The three count labels under the lists of the result page: selected items,
// deleted items and all items, each a fixed prefix and a decimal number.
#pragma once

#include <QtGlobal>

class QLabel;

// How the deleted-items label shows.
enum class DeletedLabel
{
    Hidden,      // media: no deleted count
    Count,       // shown with its number
    Blank,       // Voice Memos: shown, one blank
    BlankHidden, // Voice Memos counted for the view on display: hidden, one blank
};

struct CountLabels
{
    QLabel* selected = nullptr;
    QLabel* deleted = nullptr;
    QLabel* total = nullptr;
};

void ShowCounts(const CountLabels& labels, qint64 selected, DeletedLabel deletedLabel,
                qint64 deleted, qint64 total);
