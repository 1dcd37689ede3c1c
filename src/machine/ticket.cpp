// The ticket dispenser. While the motor runs, a one-shot timer toggles the
// status bit every delay; every second toggle is a ticket out.
#include "machine/ticket.h"

#include "core/lifecycle.h"
#include "core/scheduling/timer.h"

TicketDispenserState ticket_dispenser;

namespace {

TicketDispenserState &T = ticket_dispenser;

double delay() { return T.time_msec * 0.001; }

}  // namespace

void ticket_dispenser_init(int32_t msec, int32_t motoronhigh, int32_t statusactivehigh)
{
    T.time_msec = msec;
    T.motoron = motoronhigh ? TICKET_ACTIVE_BIT : 0;
    T.ticketdispensed = statusactivehigh ? TICKET_ACTIVE_BIT : 0;
    T.ticketnotdispensed = T.ticketdispensed ^ TICKET_ACTIVE_BIT;
    T.status = T.ticketnotdispensed;
    T.power = 0;
    T.timer = nullptr;
    dispensed_tickets = 0;
}

data8_t ticket_dispenser_r(offs_t) { return data8_t(T.status); }

void ticket_dispenser_w(offs_t, data8_t data)
{
    if ((data & TICKET_ACTIVE_BIT) == T.motoron) {
        // A write that keeps the motor on leaves its timer running.
        if (!T.power) {
            T.timer = timer_set(delay(), 0, ticket_dispenser_toggle);
            T.power = 1;
            T.status = T.ticketnotdispensed;
        }
    } else if (T.power) {
        timer_remove(T.timer);
        T.timer = nullptr;
        set_led_status(2, 0);
        T.power = 0;
    }
}

void ticket_dispenser_toggle(int32_t)
{
    if (T.power) {
        T.status ^= TICKET_ACTIVE_BIT;
        T.timer = timer_set(delay(), 0, ticket_dispenser_toggle);
    } else {
        T.timer = nullptr;
    }
    if (T.status == T.ticketdispensed) {
        set_led_status(2, 1);
        dispensed_tickets++;
    } else {
        set_led_status(2, 0);
    }
}
