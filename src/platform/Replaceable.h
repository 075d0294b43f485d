#pragma once

#include <utility>

// A program-wide service that tests can replace: the installed replacement if
// there is one, else the real backend, created on first use. A backend that
// needs the application object (the tray icon, the dial-up service) is not
// made here: its user asks replacement() and else keeps a real one of its own,
// or the program installs the real one for its run.
template <typename Service> class Replaceable
{
public:
    // Installs a replacement for its own lifetime and then puts back whatever
    // was installed before, so replacements nest: an inner fake that ends does
    // not bring the real service back under an outer one.
    class Replacement
    {
    public:
        explicit Replacement(Service& replacement) : m_previous(std::exchange(s_replacement, &replacement)) {}
        ~Replacement() { s_replacement = m_previous; }
        Replacement(const Replacement&) = delete;
        Replacement& operator=(const Replacement&) = delete;

    private:
        Service* m_previous;
    };

    // The installed replacement; null when there is none.
    static Service* replacement() { return s_replacement; }

protected:
    template <typename Real> static Service& current()
    {
        static Real real;
        return s_replacement ? *s_replacement : real;
    }

private:
    static inline Service* s_replacement = nullptr;
};
