// The ticket dispenser in emulated time: the status toggles every delay
// while the motor runs, every second toggle pays a ticket and lights LED 2.
#include <gtest/gtest.h>

#include "core/lifecycle.h"
#include "machine/ticket.h"
#include "time_machine.h"

namespace {

constexpr int MOTOR_ON = 0x80;

TEST(TicketDispenser, TenTogglesInJustOverASecondPayFiveTickets)
{
    TimeMachine machine;
    dispensed_tickets = 7;
    ticket_dispenser_init(100, 1, 1);
    EXPECT_EQ(dispensed_tickets, 0);
    EXPECT_EQ(ticket_dispenser_r(0), 0x00);  // ticket absent

    ticket_dispenser_w(0, MOTOR_ON);
    TimeMachine::advance(0.105);
    EXPECT_EQ(ticket_dispenser_r(0), 0x80);
    EXPECT_EQ(dispensed_tickets, 1);
    EXPECT_TRUE(led_status & 4);
    ticket_dispenser_w(0, MOTOR_ON);  // keeps running: the timer is not restarted
    TimeMachine::advance(0.1);
    EXPECT_FALSE(led_status & 4);
    TimeMachine::advance(0.8);  // 1.005 seconds in all
    EXPECT_EQ(dispensed_tickets, 5);
    EXPECT_EQ(ticket_dispenser_r(0), 0x00);

    ticket_dispenser_w(0, 0);
    TimeMachine::advance(1.0);
    EXPECT_EQ(dispensed_tickets, 5);
    EXPECT_EQ(ticket_dispenser_r(0), 0x00);
    EXPECT_FALSE(led_status & 4);
}

TEST(TicketDispenser, ActiveLowMotorAndStatus)
{
    TimeMachine machine;
    ticket_dispenser_init(50, 0, 0);
    EXPECT_EQ(ticket_dispenser_r(0), 0x80);  // ticket absent is high
    ticket_dispenser_w(0, MOTOR_ON);         // high: motor off
    TimeMachine::advance(0.2);
    EXPECT_EQ(dispensed_tickets, 0);
    ticket_dispenser_w(0, 0x7f);  // bit 7 low: on
    TimeMachine::advance(0.075);
    EXPECT_EQ(ticket_dispenser_r(0), 0x00);
    EXPECT_EQ(dispensed_tickets, 1);
    ticket_dispenser_w(0, MOTOR_ON);  // off while the ticket is out
    EXPECT_FALSE(led_status & 4);
}

}  // namespace
