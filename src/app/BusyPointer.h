#pragma once

// The hourglass over the whole screen for as long as the pointer object
// lives: every return, early or not, brings the pointer back. Nested ones
// keep the hourglass until the outermost ends. A message box shown meanwhile
// gets the normal pointer (Dialogs).
class BusyPointer
{
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    bool m_shown = false;
};

// The normal pointer over a message box or a question shown while busy, for
// as long as it lives.
class NormalPointer
{
public:
    NormalPointer();
    ~NormalPointer();
    NormalPointer(const NormalPointer &) = delete;
    NormalPointer &operator=(const NormalPointer &) = delete;

private:
    bool m_shown = false;
};
