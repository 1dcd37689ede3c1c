// The ticket dispenser: one bit of a write runs its motor, one bit of a read
// toggles as each ticket passes the sensor; LED 2 is lit while a ticket is
// out, and every ticket counts in dispensed_tickets.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"
#include "core/settings.h"

inline constexpr int TICKET_ACTIVE_BIT = 0x80;

struct TicketDispenserState {
    int32_t time_msec;      // between status toggles
    int32_t motoron;        // the active bit's level that runs the motor
    int32_t ticketdispensed;
    int32_t ticketnotdispensed;
    int32_t status;
    int32_t power;
    struct TimerEntry *timer;
};

extern TicketDispenserState ticket_dispenser;

void ticket_dispenser_init(int32_t msec, int32_t motoronhigh, int32_t statusactivehigh);
data8_t ticket_dispenser_r(offs_t offset);
void ticket_dispenser_w(offs_t offset, data8_t data);
void ticket_dispenser_toggle(int32_t param);
