#pragma once

#include <Qt>

// A record window (the patient card, the employee register and their like):
// a fixed single border with title, system menu, minimise and close, and no
// maximise button.
constexpr Qt::WindowFlags recordWindowFlags()
{
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}
