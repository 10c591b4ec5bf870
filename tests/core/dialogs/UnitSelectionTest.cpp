/*
 * Drives UnitSelection the way its dialog's checkboxes and buttons do, against a TSystemparameter.
 * Group and unit boxes are set first; then pbAllClick, pbOkClick, pbResetClick or pbCancelClick
 * write the selection into s.machine. The tests read the result back through machine,
 * selectedUnits and panelText.
 */
#include "core/dialogs/UnitSelection.h"
#include "core/protocol/Frames.h"

#include <gtest/gtest.h>

namespace led {
namespace {

TEST(UnitSelection, GroupButtons)
{
    TSystemparameter s;
    UnitSelection d;
    d.setUnit(100, true);
    d.setGroup(2, true); // "1組" is checked from the start
    d.pbAllClick(s);
    for (int n = 0; n < 256; ++n)
        EXPECT_EQ(s.machine[n], (n < 16 || (n >= 32 && n < 48) || n == 100) ? 1 : 0) << n;

    UnitSelection only16;
    only16.setGroup(0, false);
    only16.setGroup(15, true);
    TSystemparameter t;
    only16.pbAllClick(t);
    // Group 15 alone selects units 240–255, so the panel text begins with 240.
    EXPECT_EQ(UnitSelection::panelText(t).rfind("傳送台號: 240 241 242", 0), 0u);
    EXPECT_FALSE(only16.group(0));

    d.pbResetClick(s);
    EXPECT_EQ(s.machine[100], 1);
    EXPECT_EQ(s.machine[3], 0);
}

TEST(UnitSelection, OkWithNothingCheckedThenTheNextTransmissionUsesUnitZero)
{
    TSystemparameter s;
    s.machine[4] = 1;
    UnitSelection d;
    d.loadChecks(s);
    d.setUnit(4, false);
    EXPECT_EQ(d.pbOkClick(s), "傳送台號: ");
    EXPECT_EQ(s.machine[0], 0);
    normalizeUnitList(s);
    // normalizeUnitList turns the empty selection into unit 0 only after OK; until then machine[0]
    // stays 0.
    EXPECT_EQ(machineList(s), Bytes("\x01\x00\x01", 3));
    EXPECT_EQ(s.machine[0], 1);
    EXPECT_FALSE(d.unit(0)); // the boxes are not changed
}

TEST(UnitSelection, CancelKeepsTheBoxesAndPanelText)
{
    TSystemparameter s;
    s.machine[3] = 1;
    s.machine[12] = 1;
    EXPECT_EQ(UnitSelection::panelText(s), "傳送台號: 3 12 ");
    UnitSelection d;
    d.loadChecks(s);
    d.setUnit(7, true);
    d.pbCancelClick(s);
    EXPECT_EQ(s.machine[7], 1);
    // selectedUnits lists the chosen unit numbers as single bytes in ascending order: 3, 7, 12.
    EXPECT_EQ(s.selectedUnits, Bytes("\x03\x07\x0C"));
}

} // namespace
} // namespace led
