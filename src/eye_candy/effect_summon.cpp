/*
 * Builds a summoning effect out of two particle clouds whose shapes come from iterated function
 * systems. A valid type selects a table row; build makes the spawners and movers, request_LOD
 * derives sizes, opacity and rates, and the inner cloud is filled at once. For the first second
 * idle adds the outer cloud, drawn from the creature's own pattern, while the centre given to the
 * inner mover rises slowly. The effect ends at the first idle that finds no particle left. A type
 * outside the table gets none, so idle ends it before touching the unmade spawners.
 */
#include "eye_candy/effect_summon.h"

#include <cmath>
#include <iterator>

#include "eye_candy/spell_helpers.h"

namespace ec
{

namespace
{

enum element_kind { IFS_LINEAR, IFS_RING, IFS_SINUSOIDAL, IFS_SWIRL };

// One element of an outer pattern: a linear element's centre in v[0..2];
// a ring's numerator and denominator adjusts; a sinusoid's offset, scalar
// and scalar2; a swirl has only its scale.
struct pattern_element {
	element_kind kind;
	float scale;
	// Three vectors laid end to end. Entries left out of an initialiser are zero, so a linear
	// element's last six and all nine of a swirl's are 0 and are not passed to its constructor.
	float v[9];
};

// The outer pattern of each type, in the order its elements are added.
const pattern_element PATTERN_0[] = {
	{IFS_LINEAR, 0.5f, {0.0f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {-1.155f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.5f, {1.155f, 0.0f, 1.0f}}
};
const pattern_element PATTERN_1[] = {
	{IFS_LINEAR, 0.5f, {0.8f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.9f, {0.0f, 0.0f, 0.5f}},
	{IFS_LINEAR, 0.3f, {-0.2f, 0.0f, -0.9f}},
	{IFS_LINEAR, 0.5f, {-0.9f, 0.0f, -0.3f}}
};
const pattern_element PATTERN_2[] = {
	{IFS_LINEAR, 0.8f, {0.0f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.2f, {-0.6f, 0.0f, -0.3f}},
	{IFS_LINEAR, 0.2f, {0.0f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.2f, {0.6f, 0.0f, -0.3f}}
};
const pattern_element PATTERN_3[] = {
	{IFS_LINEAR, 0.8f, {0.3f, 0.0f, 0.5f}},
	{IFS_LINEAR, 0.2f, {-1.0f, 0.0f, -0.3f}},
	{IFS_LINEAR, 0.2f, {0.5f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.2f, {0.3f, 0.0f, -0.3f}}
};
const pattern_element PATTERN_4[] = {
	{IFS_LINEAR, 0.8f, {0.3f, 0.0f, 0.5f}},
	{IFS_LINEAR, 0.2f, {-0.5f, 0.0f, -0.3f}},
	{IFS_LINEAR, 0.2f, {0.5f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.2f, {1.0f, 0.0f, -1.0f}}
};
const pattern_element PATTERN_5[] = {
	{IFS_RING, 0.3f, {1.0f, 0.0f, 1.0f, 1.0f, 1000000.0f, 1.0f}},
	{IFS_LINEAR, 0.2f, {-1.0f, 0.0f, 0.0f}},
	{IFS_LINEAR, 0.2f, {0.0f, 0.0f, -1.0f}}
};
// This pattern and the next two share their three sinusoids' scalars and differ in the linear
// centre and in the offsets, which move the x of the sinusoids from 0.3, 1.1 and 2.9 here to 5.3,
// 5.1 and 5.9 in the third.
const pattern_element PATTERN_6[] = {
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, -1.0f}},
	{IFS_SINUSOIDAL, 0.5f, {0.3f, 0.0f, 0.8f, 0.3f, 0.0f, 0.54f, 1.0f, 0.0f, 0.85f}},
	{IFS_SINUSOIDAL, 0.5f, {1.1f, 0.0f, 2.2f, 0.21f, 0.0f, 0.77f, 0.89f, 0.0f, 0.91f}},
	{IFS_SINUSOIDAL, 0.5f, {2.9f, 0.0f, 2.2f, 0.81f, 0.0f, 0.71f, 0.77f, 0.0f, 0.71f}}
};
const pattern_element PATTERN_7[] = {
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, -1.0f}},
	{IFS_SINUSOIDAL, 0.5f, {3.3f, 0.0f, 0.8f, 0.3f, 0.0f, 0.54f, 1.0f, 0.0f, 0.85f}},
	{IFS_SINUSOIDAL, 0.5f, {3.1f, 0.0f, 2.2f, 0.21f, 0.0f, 0.77f, 0.89f, 0.0f, 0.91f}},
	{IFS_SINUSOIDAL, 0.5f, {3.9f, 0.0f, 2.2f, 0.81f, 0.0f, 0.71f, 0.77f, 0.0f, 0.71f}}
};
const pattern_element PATTERN_8[] = {
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, 1.0f}},
	{IFS_SINUSOIDAL, 0.5f, {5.3f, 0.0f, 3.8f, 0.3f, 0.0f, 0.54f, 1.0f, 0.0f, 0.85f}},
	{IFS_SINUSOIDAL, 0.5f, {5.1f, 0.0f, 5.2f, 0.21f, 0.0f, 0.77f, 0.89f, 0.0f, 0.91f}},
	{IFS_SINUSOIDAL, 0.5f, {5.9f, 0.0f, 5.2f, 0.81f, 0.0f, 0.71f, 0.77f, 0.0f, 0.71f}}
};
const pattern_element PATTERN_9[] = {
	{IFS_LINEAR, 0.3f, {0.0f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {-0.8f, 0.0f, 0.0f}},
	{IFS_LINEAR, 0.3f, {1.0f, 0.0f, 0.7f}},
	{IFS_LINEAR, 0.3f, {0.7f, 0.0f, 0.5f}},
	{IFS_SWIRL, 0.5f, {}}
};
const pattern_element PATTERN_10[] = {
	{IFS_LINEAR, 0.3f, {-1.0f, 0.0f, 0.0f}},
	{IFS_LINEAR, 0.3f, {1.0f, 0.0f, 0.0f}},
	{IFS_LINEAR, 0.2f, {-0.7f, 0.0f, 0.8f}},
	{IFS_LINEAR, 0.2f, {0.7f, 0.0f, 0.8f}},
	{IFS_LINEAR, 0.3f, {-0.7f, 0.0f, -0.8f}},
	{IFS_SWIRL, 0.5f, {}},
	{IFS_RING, 0.5f, {0.0f, 0.0f, 0.0f, 1.0f, 1000000.0f, 1.0f}}
};
// The centre (0.8, 0, -1) appears twice, at scales 0.3 and 0.6; these are separate elements, not a
// duplicate to drop.
const pattern_element PATTERN_11[] = {
	{IFS_LINEAR, 0.3f, {0.8f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.7f, {0.7f, 0.0f, 0.3f}},
	{IFS_LINEAR, 0.2f, {-0.3f, 0.0f, 0.2f}},
	{IFS_LINEAR, 0.6f, {0.8f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, -0.7f}},
	{IFS_SWIRL, 0.05f, {}}
};
// Same elements as PATTERN_5, and PATTERN_29 repeats them once more. The table rows still differ
// in colour and size constant, so the three types do not look alike.
const pattern_element PATTERN_12[] = {
	{IFS_RING, 0.3f, {1.0f, 0.0f, 1.0f, 1.0f, 1000000.0f, 1.0f}},
	{IFS_LINEAR, 0.2f, {-1.0f, 0.0f, 0.0f}},
	{IFS_LINEAR, 0.2f, {0.0f, 0.0f, -1.0f}}
};
const pattern_element PATTERN_13[] = {
	{IFS_LINEAR, 0.5f, {0.6f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {-0.6f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, 0.2f}},
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, 0.2f}},
	{IFS_LINEAR, 0.5f, {0.0f, 0.0f, 1.0f}}
};
// The five centres of PATTERN_13 plus a ring listed twice. PATTERN_15 and PATTERN_16 are the same
// but for the ring scale, which goes 0.2, 0.35, 0.5 from the small to the large gargoyle.
const pattern_element PATTERN_14[] = {
	{IFS_LINEAR, 0.5f, {0.6f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {-0.6f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, 0.2f}},
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, 0.2f}},
	{IFS_LINEAR, 0.5f, {0.0f, 0.0f, 1.0f}},
	{IFS_RING, 0.2f, {1.0f, 0.0f, 1.0f, 1.0f, 1000000.0f, 1.0f}},
	{IFS_RING, 0.2f, {1.0f, 0.0f, 1.0f, 1.0f, 1000000.0f, 1.0f}}
};
const pattern_element PATTERN_15[] = {
	{IFS_LINEAR, 0.5f, {0.6f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {-0.6f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, 0.2f}},
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, 0.2f}},
	{IFS_LINEAR, 0.5f, {0.0f, 0.0f, 1.0f}},
	{IFS_RING, 0.35f, {1.0f, 0.0f, 1.0f, 1.0f, 1000000.0f, 1.0f}},
	{IFS_RING, 0.35f, {1.0f, 0.0f, 1.0f, 1.0f, 1000000.0f, 1.0f}}
};
const pattern_element PATTERN_16[] = {
	{IFS_LINEAR, 0.5f, {0.6f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {-0.6f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, 0.2f}},
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, 0.2f}},
	{IFS_LINEAR, 0.5f, {0.0f, 0.0f, 1.0f}},
	{IFS_RING, 0.5f, {1.0f, 0.0f, 1.0f, 1.0f, 1000000.0f, 1.0f}},
	{IFS_RING, 0.5f, {1.0f, 0.0f, 1.0f, 1.0f, 1000000.0f, 1.0f}}
};
const pattern_element PATTERN_17[] = {
	{IFS_LINEAR, 0.3f, {0.8f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.7f, {0.7f, 0.0f, 0.3f}},
	{IFS_LINEAR, 0.7f, {-0.4f, 0.0f, 0.6f}},
	{IFS_LINEAR, 0.2f, {0.8f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, -0.7f}},
	{IFS_SWIRL, 0.05f, {}},
	{IFS_SWIRL, 0.3f, {}}
};
// PATTERN_21 is this figure with every z negated; a change that should keep the pair mirrored
// belongs in both.
const pattern_element PATTERN_18[] = {
	{IFS_LINEAR, 0.5f, {0.0f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.7f, {-1.0f, 0.0f, -0.7f}},
	{IFS_LINEAR, 0.7f, {1.0f, 0.0f, -0.7f}},
	{IFS_LINEAR, 0.5f, {0.0f, 0.0f, -0.5f}},
	{IFS_LINEAR, 0.5f, {0.0f, 0.0f, 0.3f}},
	{IFS_LINEAR, 0.7f, {-0.7f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.7f, {0.7f, 0.0f, 1.0f}}
};
// Four corners and one inner centre; PATTERN_20 has the same corners and swirl, with the inner
// centre at z -0.5 instead of 0.5.
const pattern_element PATTERN_19[] = {
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.5f, {0.0f, 0.0f, 0.5f}},
	{IFS_SWIRL, 0.01f, {}}
};
const pattern_element PATTERN_20[] = {
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.5f, {0.0f, 0.0f, -0.5f}},
	{IFS_SWIRL, 0.01f, {}}
};
const pattern_element PATTERN_21[] = {
	{IFS_LINEAR, 0.5f, {0.0f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.7f, {-1.0f, 0.0f, 0.7f}},
	{IFS_LINEAR, 0.7f, {1.0f, 0.0f, 0.7f}},
	{IFS_LINEAR, 0.5f, {0.0f, 0.0f, 0.5f}},
	{IFS_LINEAR, 0.5f, {0.0f, 0.0f, -0.3f}},
	{IFS_LINEAR, 0.7f, {-0.7f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.7f, {0.7f, 0.0f, -1.0f}}
};
const pattern_element PATTERN_22[] = {
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, 0.6f}},
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, -0.6f}},
	{IFS_LINEAR, 0.5f, {0.2f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {0.2f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, 0.0f}}
};
// The seven elements are symmetrical in z, so PATTERN_24, which swaps the signs, holds the same
// set in another order. PATTERN_25 and PATTERN_26 are related in the same way, with the corners at
// x -0.7 moved out to -1.
const pattern_element PATTERN_23[] = {
	{IFS_LINEAR, 0.8f, {-1.0f, 0.0f, 0.0f}},
	{IFS_LINEAR, 0.5f, {-0.7f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {-0.7f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.8f, {-0.5f, 0.0f, 0.0f}},
	{IFS_LINEAR, 0.8f, {0.3f, 0.0f, 0.0f}},
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, -0.7f}},
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, 0.7f}}
};
const pattern_element PATTERN_24[] = {
	{IFS_LINEAR, 0.8f, {-1.0f, 0.0f, 0.0f}},
	{IFS_LINEAR, 0.5f, {-0.7f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.5f, {-0.7f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.8f, {-0.5f, 0.0f, 0.0f}},
	{IFS_LINEAR, 0.8f, {0.3f, 0.0f, 0.0f}},
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, 0.7f}},
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, -0.7f}}
};
const pattern_element PATTERN_25[] = {
	{IFS_LINEAR, 0.8f, {-1.0f, 0.0f, 0.0f}},
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.8f, {-0.5f, 0.0f, 0.0f}},
	{IFS_LINEAR, 0.8f, {0.3f, 0.0f, 0.0f}},
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, -0.7f}},
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, 0.7f}}
};
const pattern_element PATTERN_26[] = {
	{IFS_LINEAR, 0.8f, {-1.0f, 0.0f, 0.0f}},
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.8f, {-0.5f, 0.0f, 0.0f}},
	{IFS_LINEAR, 0.8f, {0.3f, 0.0f, 0.0f}},
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, 0.7f}},
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, -0.7f}}
};
const pattern_element PATTERN_27[] = {
	{IFS_LINEAR, 0.3f, {0.8f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.7f, {0.9f, 0.0f, -0.3f}},
	{IFS_LINEAR, 0.7f, {-0.4f, 0.0f, -0.6f}},
	{IFS_LINEAR, 0.2f, {0.8f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, 0.6f}},
	{IFS_SWIRL, 0.05f, {}},
	{IFS_SWIRL, 0.3f, {}}
};
const pattern_element PATTERN_28[] = {
	{IFS_LINEAR, 0.5f, {0.0f, 0.0f, -0.9f}},
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, -0.5f}},
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, -0.5f}},
	{IFS_LINEAR, 0.5f, {0.0f, 0.0f, -0.5f}},
	{IFS_LINEAR, 0.5f, {0.0f, 0.0f, 0.1f}},
	{IFS_LINEAR, 0.5f, {-1.0f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.5f, {1.0f, 0.0f, 1.0f}}
};
const pattern_element PATTERN_29[] = {
	{IFS_RING, 0.3f, {1.0f, 0.0f, 1.0f, 1.0f, 1000000.0f, 1.0f}},
	{IFS_LINEAR, 0.2f, {-1.0f, 0.0f, 0.0f}},
	{IFS_LINEAR, 0.2f, {0.0f, 0.0f, -1.0f}}
};
const pattern_element PATTERN_30[] = {
	{IFS_LINEAR, 0.5f, {0.5f, 0.0f, 1.0f}},
	{IFS_SINUSOIDAL, 0.5f, {3.3f, 0.0f, 0.8f, 0.3f, 0.0f, 0.54f, 1.0f, 0.0f, 0.85f}},
	{IFS_SINUSOIDAL, 0.5f, {3.1f, 0.0f, 2.2f, 0.21f, 0.0f, 0.77f, 0.89f, 0.0f, 0.91f}},
	{IFS_SINUSOIDAL, 0.5f, {3.9f, 0.0f, 2.2f, 0.81f, 0.0f, 0.71f, 0.77f, 0.0f, 0.71f}}
};
const pattern_element PATTERN_31[] = {
	{IFS_LINEAR, 0.3f, {-1.0f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.3f, {1.0f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.3f, {0.2f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.3f, {-0.4f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.9f, {0.5f, 0.0f, 0.0f}}
};
const pattern_element PATTERN_32[] = {
	{IFS_LINEAR, 0.3f, {1.0f, 0.0f, 0.5f}},
	{IFS_LINEAR, 0.3f, {0.8f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.3f, {0.3f, 0.0f, -0.2f}},
	{IFS_LINEAR, 0.3f, {0.1f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.3f, {-0.3f, 0.0f, 0.3f}},
	{IFS_LINEAR, 0.3f, {-0.5f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.3f, {-1.0f, 0.0f, 0.2f}},
	{IFS_RING, 0.5f, {1.0f, 0.0f, 1.0f, 1.0f, 1000000.0f, 1.0f}},
	{IFS_RING, 0.5f, {1.0f, 0.0f, 1.0f, 1.0f, 1000000.0f, 1.0f}}
};
// Same triangle as PATTERN_0; the two types differ in the row's colour, texture and size
// constants.
const pattern_element PATTERN_33[] = {
	{IFS_LINEAR, 0.5f, {0.0f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.5f, {-1.155f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.5f, {1.155f, 0.0f, 1.0f}}
};
// The centres and rings of PATTERN_32, with the linear scale raised from 0.3 to 0.8.
const pattern_element PATTERN_34[] = {
	{IFS_LINEAR, 0.8f, {1.0f, 0.0f, 0.5f}},
	{IFS_LINEAR, 0.8f, {0.8f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.8f, {0.3f, 0.0f, -0.2f}},
	{IFS_LINEAR, 0.8f, {0.1f, 0.0f, 1.0f}},
	{IFS_LINEAR, 0.8f, {-0.3f, 0.0f, 0.3f}},
	{IFS_LINEAR, 0.8f, {-0.5f, 0.0f, -1.0f}},
	{IFS_LINEAR, 0.8f, {-1.0f, 0.0f, 0.2f}},
	{IFS_RING, 0.5f, {1.0f, 0.0f, 1.0f, 1.0f, 1000000.0f, 1.0f}},
	{IFS_RING, 0.5f, {1.0f, 0.0f, 1.0f, 1.0f, 1000000.0f, 1.0f}}
};
const pattern_element PATTERN_35[] = {
	{IFS_SWIRL, 0.5f, {}},
	{IFS_SINUSOIDAL, 2.5f, {1.3f, 0.0f, 2.3f, 0.88f, 0.0f, 0.93f, 1.0f, 0.0f, 1.0f}},
	{IFS_RING, 0.5f, {0.0f, 0.0f, 1.0f, 1.0f, 1000000.0f, 1.0f}}
};

// What sets one creature apart; the four inner corners and the formulas in request_LOD are common
// to the types, apart from SPIDER's mass factor.
struct summon_row {
	SummonEffect::SummonType type;
	float rgb[3];
	TextureEnum inner_texture;
	// The inner size constant and the outer size divisor.
	float k;
	int d;
	const pattern_element *pattern;
	size_t pattern_size;
};

// Looked up by position alone, so row n must describe enum value n: a new type needs its row at
// the matching place. A row left out at the end would be zeroed, with a null pattern of length 0.
const summon_row SUMMON_ROWS[SummonEffect::TYPE_COUNT] = {
	{SummonEffect::RABBIT, {0.7f, 0.3f, 0.7f}, TEXTURE_6, 113.1f, 17, PATTERN_0, std::size(PATTERN_0)},
	{SummonEffect::RAT, {0.65f, 0.3f, 0.8f}, TEXTURE_1, 117.0f, 11, PATTERN_1, std::size(PATTERN_1)},
	{SummonEffect::BEAVER, {0.65f, 0.3f, 0.85f}, TEXTURE_6, 124.8f, 11, PATTERN_2, std::size(PATTERN_2)},
	{SummonEffect::SKUNK, {0.6f, 0.3f, 0.9f}, TEXTURE_6, 124.8f, 11, PATTERN_3, std::size(PATTERN_3)},
	{SummonEffect::RACOON, {0.5f, 0.3f, 0.95f}, TEXTURE_6, 124.8f, 11, PATTERN_4, std::size(PATTERN_4)},
	{SummonEffect::DEER, {0.4f, 0.3f, 0.95f}, TEXTURE_6, 128.7f, 13, PATTERN_5, std::size(PATTERN_5)},
	{SummonEffect::GREEN_SNAKE, {0.3f, 0.3f, 1.0f}, TEXTURE_1, 136.5f, 9, PATTERN_6, std::size(PATTERN_6)},
	{SummonEffect::RED_SNAKE, {0.3f, 0.5f, 0.95f}, TEXTURE_1, 140.4f, 9, PATTERN_7, std::size(PATTERN_7)},
	{SummonEffect::BROWN_SNAKE, {0.3f, 0.65f, 0.85f}, TEXTURE_1, 148.2f, 9, PATTERN_8, std::size(PATTERN_8)},
	{SummonEffect::FOX, {0.3f, 0.75f, 0.75f}, TEXTURE_6, 152.1f, 11, PATTERN_9, std::size(PATTERN_9)},
	{SummonEffect::BOAR, {0.3f, 0.85f, 0.65f}, TEXTURE_6, 159.9f, 11, PATTERN_10, std::size(PATTERN_10)},
	{SummonEffect::WOLF, {0.3f, 0.95f, 0.5f}, TEXTURE_1, 163.8f, 9, PATTERN_11, std::size(PATTERN_11)},
	{SummonEffect::SPIDER, {0.3f, 1.0f, 0.3f}, TEXTURE_7, 171.6f, 12, PATTERN_12, std::size(PATTERN_12)},
	{SummonEffect::SKELETON, {0.4f, 1.0f, 0.3f}, TEXTURE_2, 202.8f, 13, PATTERN_13, std::size(PATTERN_13)},
	{SummonEffect::SMALL_GARGOYLE, {0.5f, 0.95f, 0.3f}, TEXTURE_2, 210.6f, 13, PATTERN_14, std::size(PATTERN_14)},
	{SummonEffect::MEDIUM_GARGOYLE, {0.6f, 0.9f, 0.3f}, TEXTURE_2, 218.4f, 13, PATTERN_15, std::size(PATTERN_15)},
	{SummonEffect::LARGE_GARGOYLE, {0.65f, 0.85f, 0.3f}, TEXTURE_2, 226.2f, 13, PATTERN_16, std::size(PATTERN_16)},
	{SummonEffect::PUMA, {0.75f, 0.8f, 0.3f}, TEXTURE_0, 226.2f, 13, PATTERN_17, std::size(PATTERN_17)},
	{SummonEffect::FEMALE_GOBLIN, {0.8f, 0.8f, 0.3f}, TEXTURE_0, 230.1f, 13, PATTERN_18, std::size(PATTERN_18)},
	{SummonEffect::POLAR_BEAR, {0.8f, 0.75f, 0.3f}, TEXTURE_0, 234.0f, 13, PATTERN_19, std::size(PATTERN_19)},
	{SummonEffect::BEAR, {0.85f, 0.75f, 0.3f}, TEXTURE_0, 234.0f, 13, PATTERN_20, std::size(PATTERN_20)},
	{SummonEffect::ARMED_MALE_GOBLIN, {0.85f, 0.7f, 0.3f}, TEXTURE_1, 237.9f, 13, PATTERN_21, std::size(PATTERN_21)},
	{SummonEffect::ARMED_SKELETON, {0.9f, 0.7f, 0.3f}, TEXTURE_2, 234.0f, 15, PATTERN_22, std::size(PATTERN_22)},
	{SummonEffect::FEMALE_ORC, {0.9f, 0.65f, 0.3f}, TEXTURE_1, 241.8f, 14, PATTERN_23, std::size(PATTERN_23)},
	{SummonEffect::MALE_ORC, {0.9f, 0.6f, 0.3f}, TEXTURE_1, 245.7f, 15, PATTERN_24, std::size(PATTERN_24)},
	{SummonEffect::ARMED_FEMALE_ORC, {0.9f, 0.6f, 0.3f}, TEXTURE_1, 249.6f, 15, PATTERN_25, std::size(PATTERN_25)},
	{SummonEffect::ARMED_MALE_ORC, {0.9f, 0.55f, 0.3f}, TEXTURE_1, 253.5f, 15, PATTERN_26, std::size(PATTERN_26)},
	{SummonEffect::TIGER, {0.95f, 0.5f, 0.3f}, TEXTURE_0, 265.2f, 15, PATTERN_27, std::size(PATTERN_27)},
	{SummonEffect::CYCLOPS, {0.95f, 0.45f, 0.3f}, TEXTURE_1, 257.4f, 15, PATTERN_28, std::size(PATTERN_28)},
	{SummonEffect::FLUFFY, {0.95f, 0.4f, 0.3f}, TEXTURE_7, 206.7f, 12, PATTERN_29, std::size(PATTERN_29)},
	{SummonEffect::GIANT_SNAKE, {1.0f, 0.35f, 0.3f}, TEXTURE_1, 284.7f, 16, PATTERN_30, std::size(PATTERN_30)},
	{SummonEffect::PHANTOM_WARRIOR, {1.0f, 0.3f, 0.3f}, TEXTURE_6, 284.7f, 17, PATTERN_31, std::size(PATTERN_31)},
	{SummonEffect::MOUNTAIN_CHIMERAN, {1.0f, 0.35f, 0.35f}, TEXTURE_1, 292.5f, 17, PATTERN_32, std::size(PATTERN_32)},
	{SummonEffect::YETI, {1.0f, 0.4f, 0.4f}, TEXTURE_1, 429.0f, 24, PATTERN_33, std::size(PATTERN_33)},
	{SummonEffect::ARCTIC_CHIMERAN, {1.0f, 0.45f, 0.45f}, TEXTURE_6, 351.0f, 25, PATTERN_34, std::size(PATTERN_34)},
	{SummonEffect::GIANT, {1.0f, 0.5f, 0.5f}, TEXTURE_3, 304.2f, 15, PATTERN_35, std::size(PATTERN_35)},
};

IFSParticleElement *make_element(const pattern_element &e)
{
	const Vec3 a(e.v[0], e.v[1], e.v[2]), b(e.v[3], e.v[4], e.v[5]), c(e.v[6], e.v[7], e.v[8]);
	switch (e.kind) {
	case IFS_LINEAR: return new IFSLinearElement(a, e.scale);
	case IFS_RING: return new IFSRingElement(e.scale, a, b);
	case IFS_SINUSOIDAL: return new IFSSinusoidalElement(e.scale, a, b, c);
	case IFS_SWIRL: break;
	}
	return new IFS2DSwirlElement(e.scale);
}

// What both particle kinds do after the base constructor: colour, alpha,
// flare and the velocity divided by the drawn size.
void dress(Particle &p, float alpha, float red, float green, float blue, float flare_max)
{
	// Dividing by the drawn size makes large particles start slower: the outer cloud's upward 0.05
	// becomes 0.1 at size 0.5 and stays 0.05 at size 1.
	p.velocity /= p.size;
	set_look(p, red, green, blue, alpha, flare_max, 0.2f, 2.0f);
}

// Scales the size by a random factor that starts at 0.2, so it does not reach zero, which dress
// divides by.
float drawn_size(float size)
{
	return size * (math_cache.randfloat() + 0.2f);
}

} // namespace

SummonEffect::SummonEffect(EyeCandy *_base, bool *_dead, Vec3 *_pos, const SummonType _type,
	const unsigned short _LOD)
	: inner_spawner(nullptr), outer_spawner(nullptr), outer_mover(nullptr), inner_mover(nullptr), center(),
	  outer_size(0.0f), outer_radius(0.0f), inner_size(0.0f), outer_alpha(1.0f), inner_alpha(0.0f),
	  outer_color{0.0f, 0.0f, 0.0f}, inner_color{0.0f, 0.0f, 0.0f}, texture(TEXTURE_0), spawn_credit(0),
	  spawn_interval(0), type(_type)
{
	base = _base;
	dead = _dead;
	pos = _pos;
	desired_LOD = _LOD;
	// Outside the table there is no colour, texture or pattern (an empty
	// pattern would leave the chaos game nothing to pick).
	if (type < 0 || type >= TYPE_COUNT)
		return;
	build();
}

SummonEffect::~SummonEffect()
{
	// All four are null when the type was out of range, and deleting null does nothing.
	delete inner_spawner;
	delete outer_spawner;
	delete outer_mover;
	delete inner_mover;
}

// Runs once, from the constructor. The order matters: request_LOD returns early without
// inner_mover, and make_inner_particles needs the LOD, size and alpha that request_LOD sets.
void SummonEffect::build()
{
	const summon_row &row = SUMMON_ROWS[type];
	inner_spawner = new IFSParticleSpawner();
	// Four corners at half scale give a Sierpinski-like tetrahedron, the inner cloud's shape
	// whatever the type.
	const Vec3 corners[4] = {Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f, -1.0f, -1.0f), Vec3(-1.155f, -1.0f, -1.155f),
		Vec3(0.0f, -1.0f, 1.0f)};
	for (const Vec3 &corner : corners)
		inner_spawner->ifs_elements.push_back(new IFSLinearElement(corner, 0.5f));
	outer_spawner = new IFSParticleSpawner();
	outer_mover = new SmokeMover(this, 1.0f);
	// Taken from the position once. idle raises this member afterwards but does not move it along
	// with *pos, while outer particles start from the current *pos.
	center = *pos + Vec3(0.0f, 0.2f, 0.0f);
	// The mover is given the address of a member, so it must not be used after the effect is gone.
	inner_mover = new GravityMover(this, &center);
	for (int i = 0; i < 3; i++)
		outer_color[i] = inner_color[i] = row.rgb[i];
	texture = row.inner_texture;
	for (size_t i = 0; i < row.pattern_size; i++)
		outer_spawner->ifs_elements.push_back(make_element(row.pattern[i]));
	outer_alpha = 1.0f;
	// Far from any level, so that the request always takes effect.
	LOD = 100;
	request_LOD(base->global_LOD);
	make_inner_particles();
	spawn_credit = 0;
}

// Fills the effect up to five particles per level, 50 at level 10. At level 0 none are made, and
// the first idle then ends the effect without an outer cloud.
void SummonEffect::make_inner_particles()
{
	while (particles.size() < static_cast<size_t>(5 * LOD)) {
		const Vec3 c = inner_spawner->get_new_coords();
		// At level 10 a RABBIT has inner_size 8.7, so s is 0.2175: a corner at x 1 lands 0.2175
		// from the position, while a y of 1 is squeezed to a fifth, 0.0435, before the lift of
		// 0.2.
		const float s = inner_size / 40.0f;
		Vec3 at = finite_or_zero(Vec3(pos->x + c.x * s, pos->y + c.y * s / 5.0f, pos->z + c.z * s));
		at.y += 0.2f;
		if (!base->push_back_particle(new InnerSummonParticle(this, inner_mover, at, Vec3(), inner_size, inner_alpha,
			    inner_color[0], inner_color[1], inner_color[2], texture, LOD)))
			break;
	}
}

void SummonEffect::request_LOD(const float _LOD)
{
	// Without inner_mover the type was out of range and the row lookup below would read outside
	// the table. A refused level leaves the old values in place.
	if (!inner_mover || !adopt_LOD(*this, _LOD, 1.0f))
		return;
	const summon_row &row = SUMMON_ROWS[type];
	// The 3 keeps the divisor above zero at level 0. At level 10 n is 13, so inner_alpha is about
	// 0.123 and a RABBIT's inner_size 113.1 / 13 = 8.7.
	const float n = LOD + 3.0f;
	inner_alpha = 1.6f / n;
	inner_size = row.k / n;
	// n cancels out: the mass is k times 5e7 (4e7 for SPIDER), so it does not change with the
	// level although the particle size does.
	inner_mover->mass = inner_size * (type == SPIDER ? 4e8f : 5e8f) * n / 10.0f;
	outer_size = inner_size / row.d;
	// Here too n cancels, leaving k / (10 * d): a RABBIT's radius is 113.1 / 170, about 0.665,
	// whatever the level.
	outer_radius = outer_size * n / 10.0f;
	// Microseconds per outer particle: 300 at level 10, or about 3300 particles in the second of
	// spawning. Level 0 would divide by zero and gets 3000.
	spawn_interval = LOD ? 3000u / LOD : 3000u;
}

// Each particle is paid for from elapsed time. At level 10 a step of 1000 from zero credit makes
// four particles (at 1000, 700, 400 and 100) and carries -200 into the next step.
void SummonEffect::spawn_outer(uint64_t usec)
{
	spawn_credit += static_cast<int64_t>(usec);
	while (spawn_credit > 0) {
		Vec3 at = finite_or_zero(*pos + outer_spawner->get_new_coords() * (outer_radius * 0.5f));
		at.y += 0.05f;
		if (!base->push_back_particle(new OuterSummonParticle(this, outer_mover, at, Vec3(0.0f, 0.05f, 0.0f),
			    outer_size, outer_alpha, outer_color[0], outer_color[1], outer_color[2], LOD))) {
			// Time lost at the cap is not made up.
			spawn_credit = 0;
			return;
		}
		spawn_credit -= spawn_interval;
	}
}

bool SummonEffect::idle(const uint64_t usec)
{
	// Checked before recall: a recalled effect stays alive until its particles, which read
	// effect->recall, have all dropped out.
	if (particles.empty())
		return false;
	if (recall)
		return true;
	// Times are in microseconds, so the outer cloud grows for one second after birth; the inner
	// one gets no more particles.
	if (get_time() - born <= 999999)
		spawn_outer(usec);
	center.y += usec / 10000000.0f;
	return true;
}

// ---------------------------------------------------------------- particles

OuterSummonParticle::OuterSummonParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos,
	const Vec3 _velocity, const float _size, const float _alpha, const float red, const float green,
	const float blue, const unsigned short _LOD)
	: Particle(_effect, _mover, _pos, _velocity, drawn_size(_size)), LOD(_LOD)
{
	dress(*this, _alpha, red, green, blue, 1.6f);
}

bool OuterSummonParticle::idle(const uint64_t usec)
{
	// Tested before the fade, and written so that a NaN alpha also ends the particle.
	if (effect->recall || !(alpha >= 0.03f) || !pos.is_valid())
		return false;
	// Halves every 0.1 s: from 1 it drops below 0.03 after about half a second, so the last outer
	// particles are gone some 1.5 s after the effect's birth.
	alpha *= std::pow(0.5f, usec / 100000.0f);
	return true;
}

InnerSummonParticle::InnerSummonParticle(Effect *_effect, ParticleMover *_mover, const Vec3 _pos,
	const Vec3 _velocity, const float _size, const float _alpha, const float red, const float green,
	const float blue, TextureEnum _texture, const unsigned short _LOD)
	: Particle(_effect, _mover, _pos, _velocity, drawn_size(_size)), texture(_texture), LOD(_LOD)
{
	dress(*this, _alpha, red, green, blue, 4.0f);
	state = 0;
}

bool InnerSummonParticle::idle(const uint64_t usec)
{
	if (effect->recall || !pos.is_valid())
		return false;
	// State 0 holds the alpha for 1.2 s, state 1 fades it; the step that changes the state does
	// not fade yet.
	if (state == 0) {
		if (get_time() - born > 1200000)
			state = 1;
		return true;
	}
	// Halves every 0.5 s. From the 0.123 of level 10 it passes 0.015 after about 1.5 s, some 2.7 s
	// into the effect, so at that level the inner particles decide when it ends.
	alpha *= std::pow(0.5f, usec / 500000.0f);
	return alpha >= 0.015f;
}

} // namespace ec
