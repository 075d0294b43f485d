#pragma once

// A program-wide service that tests can replace: the installed replacement if
// there is one, else the real backend, created on first use.
template <typename Service> class Replaceable
{
public:
    static void setInstance(Service* replacement) { s_replacement = replacement; } // nullptr: the real one

protected:
    template <typename Real> static Service& current()
    {
        static Real real;
        return s_replacement ? *s_replacement : real;
    }

private:
    static inline Service* s_replacement = nullptr;
};
