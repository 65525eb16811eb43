#pragma once

// The busy pointer for the length of a handler: shown on construction, gone on every way
// out of the scope. Message boxes put the normal pointer back while they are up.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Shows the normal pointer while it lives, whatever busy pointers are stacked, and puts
// them back afterwards.
class NormalCursorWhileShown {
public:
    NormalCursorWhileShown();
    ~NormalCursorWhileShown();
    NormalCursorWhileShown(const NormalCursorWhileShown&) = delete;
    NormalCursorWhileShown& operator=(const NormalCursorWhileShown&) = delete;

private:
    int m_removed = 0;
};
