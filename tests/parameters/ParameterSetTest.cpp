/*
 * Checks how a ParameterSet answers its typed getters, what it adds when a parameter is missing,
 * and that lookups stay right while its list changes. A getter searches by name and type, or by
 * name alone when the name index is on; if nothing fits, it returns the caller's default and, with
 * createMissing, stores that default as a new parameter. Later calls then find the stored one, so
 * the order of calls decides the values. The last test adds a ParameterSet::Load, during which the
 * set keeps positions beside its list, and compares each lookup with a plain walk.
 */
#include "parameters/ParameterSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Process;

namespace {

// Leaves the other fields at their defaults, which include one key frame, so callers can write to
// keyFrames[0] straight away.
Parameter MakeParameter(const char* name, ParameterType type, vec4 value) {
    Parameter p;
    p.name = name;
    p.type = type;
    p.numericValue = value;
    return p;
}

} // namespace

// The getter rules in one table: each case starts from a set, runs calls and checks the last result and
// what the set then holds.
TEST(ParameterSet, GettersFollowCreateMissingNameIndexAndTypeRules) {
    struct Case {
        const char* what;
        bool createMissing;
        bool useNameIndex;
        std::vector<Parameter> initial;
        // A function rather than a getter name, so a case can make several calls in a row. The
        // last result is widened to a vec4 so that floats, vectors and counts fit one table.
        std::function<vec4(ParameterSet&)> calls;
        vec4 expected;
        // Tells a default that was merely returned from one that was also stored.
        size_t expectedCount;
    };
    const std::vector<Case> cases = {
        {"missing without createMissing gives the default and adds nothing",
         false,
         false,
         {},
         [](ParameterSet& s) { return vec4(s.getFloat("speed", 2.5f)); },
         vec4(2.5f),
         0},
        {"missing with createMissing adds the default",
         true,
         false,
         {},
         [](ParameterSet& s) { return vec4(s.getFloat("speed", 2.5f)); },
         vec4(2.5f),
         1},
        {"a created Float2 answers later calls with its first default",
         true,
         false,
         {},
         [](ParameterSet& s) {
             // This call stores (1, 2), so the next one finds it and its own default of (7, 7)
             // goes unused.
             s.getFloat2("range", vec2(1, 2));
             return vec4(s.getFloat2("range", vec2(7, 7)), 0, 0);
         },
         vec4(1, 2, 0, 0),
         1},
        {"the name index answers by name whatever the type",
         true,
         true,
         {},
         [](ParameterSet& s) {
             // Stored as a Float, the value is (1, 0, 0, 0). The Float2 getter finds it by name
             // and reads its first two components, giving (1, 0) instead of the default (3, 4).
             s.getFloat("size", 1.0f);
             return vec4(s.getFloat2("size", vec2(3, 4)), 0, 0);
         },
         vec4(1, 0, 0, 0),
         1},
        {"without the index a second type adds a second parameter",
         true,
         false,
         {},
         [](ParameterSet& s) {
             // The same two calls as above, but the Float doesn't answer for a Float2, so the
             // second call stores its own (3, 4) and the set ends with two parameters.
             s.getFloat("size", 1.0f);
             return vec4(s.getFloat2("size", vec2(3, 4)), 0, 0);
         },
         vec4(3, 4, 0, 0),
         2},
        {"a parameter of another type counts as missing",
         false,
         false,
         {MakeParameter("size", ParameterType::Float, vec4(5, 0, 0, 0))},
         [](ParameterSet& s) { return vec4(s.getFloat2("size", vec2(3, 4)), 0, 0); },
         vec4(3, 4, 0, 0),
         1},
        {"names are case-sensitive",
         false,
         false,
         {MakeParameter("speed", ParameterType::Float, vec4(9, 0, 0, 0))},
         [](ParameterSet& s) { return vec4(s.getFloat("Speed", 1.0f)); },
         vec4(1.0f),
         1},
        {"a found parameter gives its leading components",
         false,
         false,
         {MakeParameter("tint", ParameterType::Color4, vec4(0.1f, 0.2f, 0.3f, 0.4f)),
          MakeParameter("tint", ParameterType::Color3, vec4(0.5f, 0.6f, 0.7f, 0))},
         [](ParameterSet& s) { return vec4(s.getColor3("tint", vec3(1)), 9); },
         vec4(0.5f, 0.6f, 0.7f, 9),
         2},
        {"OrZero getters default to zero",
         true,
         false,
         {},
         [](ParameterSet& s) { return s.getColor4OrZero("glow"); },
         vec4(0.0f),
         1},
        {"a missing gradient with createMissing is two transparent stops at 0",
         true,
         false,
         {},
         [](ParameterSet& s) {
             const auto stops = s.getGradient("sky");
             // Checked inside the call because the table compares only a vec4: the stops must be
             // stored in the set, not just returned.
             EXPECT_EQ(s.parameters.at(0).keyFrames.at(0).stops, stops);
             // Packs the stop count, the first stop's alpha, and the second stop's position and
             // red into one value, hence the expected (2, 0, 0, 0).
             return vec4(float(stops.size()), stops.at(0).color.a, stops.at(1).x, stops.at(1).color.r);
         },
         vec4(2, 0, 0, 0),
         1},
        {"a missing gradient without createMissing is empty",
         false,
         false,
         {},
         [](ParameterSet& s) { return vec4(float(s.getGradient("sky").size())); },
         vec4(0.0f),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParameterSet set;
        set.createMissing = c.createMissing;
        set.useNameIndex = c.useNameIndex;
        // The list is filled directly and not through a getter, as a caller that reads parameters
        // from elsewhere would do.
        set.parameters = c.initial;
        EXPECT_EQ(c.calls(set), c.expected);
        // Has to follow the calls, since they are what may add parameters.
        EXPECT_EQ(set.parameters.size(), c.expectedCount);
        // The index fills only in a set that uses it; with the flag off it must stay empty even
        // when parameters were added.
        EXPECT_EQ(set.nameIndex.empty(), !c.useNameIndex);
    }
}

TEST(ParameterSet, CreatedParameterHasDefaultsAndTheGivenValue) {
    ParameterSet set;
    set.createMissing = true;
    EXPECT_EQ(set.getFloat("speed", 2.5f), 2.5f);
    ASSERT_EQ(set.parameters.size(), 1u);
    const Parameter& p = set.parameters[0];
    EXPECT_EQ(p.name, "speed");
    EXPECT_EQ(p.type, ParameterType::Float);
    // The default goes into the first component and the rest stay zero; it isn't spread over all
    // four.
    EXPECT_EQ(p.numericValue, vec4(2.5f, 0, 0, 0));
    EXPECT_EQ(p.minValue, vec4(0.0f));
    // The range stays 0 to 1 although the value is 2.5, so creating a parameter neither clamps the
    // value nor widens the range.
    EXPECT_EQ(p.maxValue, vec4(1.0f));
    // There is one key frame entry, but nothing in it yet.
    ASSERT_EQ(p.keyFrames.size(), 1u);
    EXPECT_TRUE(p.keyFrames[0].empty());
}

TEST(ParameterSet, GradientIsACopyOfTheStoredStops) {
    ParameterSet set;
    Parameter p = MakeParameter("sky", ParameterType::Color4, vec4(1));
    p.keyFrames[0].stops = {{vec4(1, 0, 0, 1), 0.0f}, {vec4(0, 1, 0, 1), 0.5f}, {vec4(0, 0, 1, 1), 1.0f}};
    set.parameters.push_back(p);
    std::vector<ColorStop> copy = set.getGradient("sky");
    EXPECT_EQ(copy, p.keyFrames[0].stops);
    // Emptying the stored stops must leave the three in the returned vector, which a reference or
    // view into the set would lose.
    set.parameters[0].keyFrames[0].stops.clear();
    EXPECT_EQ(copy.size(), 3u);
}

// Within a load a set answers lookups from positions it keeps beside its list; every answer must be the
// one a walk from the front of the list gives (the first parameter of that name and type), also after
// the list grew or shrank, in a copy of the set, and after the load.
TEST(ParameterSet, LookupsAnswerAsAWalkFromTheFrontWhateverBecameOfTheList) {
    const auto expectAsWalk = [](const ParameterSet& set, const char* when) {
        SCOPED_TRACE(when);
        // Five names by five types, so misses are compared as well as hits: snow and fog aren't in
        // the list at first, and no parameter here is ever a String.
        for (const char* name : {"wind", "rain", "sun", "snow", "fog"})
            for (const ParameterType type : {ParameterType::Float, ParameterType::Float2, ParameterType::Color4,
                                             ParameterType::String, ParameterType::Unrecognized})
                EXPECT_EQ(set.findParameter(name, type), FindParameterIn(set.parameters, name, type))
                    << name << " as type " << static_cast<int>(type);
    };
    ParameterSet set;
    // The same name under several types, and a name and type twice: the first one answers.
    set.parameters = {MakeParameter("wind", ParameterType::Float, vec4(1)),
                      MakeParameter("rain", ParameterType::Float2, vec4(2)),
                      MakeParameter("wind", ParameterType::Float2, vec4(3)),
                      MakeParameter("wind", ParameterType::Float, vec4(4)),
                      MakeParameter("sun", ParameterType::Unrecognized, vec4(5))};
    // Held in an optional so that reset() can end the load in the middle of the test. The set is
    // declared first and so outlives it.
    std::optional<ParameterSet::Load> load(std::in_place, set);
    expectAsWalk(set, "as read");
    // Two Floats are named wind, with 1 and 4; the earlier one answers, and the Float2 of that
    // name doesn't get in the way.
    EXPECT_EQ(set.getFloat("wind", 0.0f), 1.0f);
    EXPECT_EQ(set.getFloat2("wind", vec2(0.0f)), vec2(3.0f));

    for (int i = 0; i < 100; ++i) // grown past its room, into new storage
        set.parameters.push_back(MakeParameter(i % 2 ? "snow" : "fog", ParameterType::Color4, vec4(float(i))));
    expectAsWalk(set, "grown");
    // Odd steps add snow, so the first snow is the one from i = 1 and holds 1.
    EXPECT_EQ(set.getColor4("snow", vec4(0.0f)), vec4(1.0f));

    // Only the Float wind and the Float2 rain remain. Positions kept for the removed parameters
    // now point past the end of the list and must not be used.
    set.parameters.resize(2);
    expectAsWalk(set, "shrunk");
    // The snow found a moment ago is gone, so the default comes back.
    EXPECT_EQ(set.getColor4("snow", vec4(-1.0f)), vec4(-1.0f));

    // Copied while the load is still open, so the copy must answer from its own list and not from
    // the original's.
    const ParameterSet copy = set;
    expectAsWalk(copy, "copied");
    {
        // A second load on the same set ends at the closing brace, while the outer one goes on and
        // must still answer correctly.
        const ParameterSet::Load nested(set);
        EXPECT_EQ(set.getFloat2("rain", vec2(0.0f)), vec2(2.0f));
    }
    expectAsWalk(set, "after a nested load");

    // With createMissing the missing ones are appended in the order asked, once each.
    set.createMissing = true;
    // The shrink removed the Unrecognized sun, so this call appends a Float with 8. The later
    // request for sun finds it and leaves its default of 10 unused.
    set.getFloat("sun", 8.0f);
    set.getFloat2("fog", vec2(9.0f));
    set.getFloat("sun", 10.0f);
    // Two parameters were left after the shrink and two are appended. The repeated request for sun
    // adds none.
    ASSERT_EQ(set.parameters.size(), 4u);
    EXPECT_EQ(set.parameters[2].name, "sun");
    EXPECT_EQ(set.parameters[3].type, ParameterType::Float2);
    EXPECT_EQ(set.getFloat("sun", 0.0f), 8.0f);
    expectAsWalk(set, "after appending");
    load.reset();
    // Renaming changes neither the size nor the storage of the list, so positions kept from the
    // load would still look valid: sun as a Float must now be missing, and rain as a Float must be
    // found here.
    set.parameters[2].name = "rain"; // out of a load the list is the caller's to change
    expectAsWalk(set, "after the load");
}
