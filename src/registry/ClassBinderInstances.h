/*
 * Lists the classes whose binders are compiled in the family files, and turns each list into
 * template declarations or definitions. A list is a macro that takes two other macros and applies
 * one of them to each class name. WILDMERE_BINDERS_DECLARED hands it the extern pair and
 * WILDMERE_BINDERS_DEFINED the instantiating pair, so both sides are made from the same names. The
 * binders with extra steps, for Tree, Fire and WaterBody, have a macro of their own that must be
 * expanded separately. The expansions belong inside namespace Process, where the binder templates
 * are declared.
 */
#pragma once
// Where the class binders' template instances are compiled.
//
// Each binder instance (registry/BindClass.h) builds all of one class's container code: its save
// hooks, additions, deletions and look-ups. Compiled where the table names them, a hundred classes
// made RegisterEntityTypes.cpp the longest unit of the build by far, and on two cores it ran alone at
// the end. So the table only declares them (below) and each family's file compiles its own
// (src/registry/<Family>Binders.cpp, each one a unit of its own in the combined build: cmake/Unity.cmake).
//
// Each list names one file's saved classes (SAVED) and size-only classes (UNSAVED). A class missing
// from every list still works, its binder then compiled with the table; a listed class that no file
// instantiates fails at the link.
#include "registry/BindClass.h"

// No comma stands between the entries, because the macro that replaces SAVED or UNSAVED ends in
// its own semicolon. The list only settles where a binder is compiled; the table's row settles
// which binder runs. An entry should therefore agree with its row: BindSavedClass asserts
// Storage::Bound and BindUnsavedClass asserts Storage::SizeOnly. If DirtParticle stood under SAVED
// while its row named BindUnsavedClass, the table's file would compile that binder itself and the
// listed instance would serve nobody.
#define WILDMERE_MAMMAL_BINDERS(SAVED, UNSAVED)                                                              \
    SAVED(Badger)                                                                                            \
    SAVED(Bear)                                                                                              \
    SAVED(Beaver)                                                                                            \
    SAVED(BeaverLodge)                                                                                       \
    SAVED(Deer)                                                                                              \
    SAVED(Fox)                                                                                               \
    SAVED(Hare)                                                                                              \
    SAVED(Hedgehog)                                                                                          \
    SAVED(Lynx)                                                                                              \
    SAVED(Marten)                                                                                            \
    SAVED(Moose)                                                                                             \
    SAVED(Reindeer)                                                                                          \
    SAVED(Squirrel)                                                                                          \
    SAVED(Vole)                                                                                              \
    SAVED(WildBoar)                                                                                          \
    SAVED(Wolf)                                                                                              \
    SAVED(Wolverine)                                                                                         \
    UNSAVED(DirtParticle)

// UNSAVED has no entry here but must stay a parameter, as the list is called with two arguments.
// ChaffinchNest and Egg need entries of their own because a binder is instantiated per class, not
// per header; both must be complete types where BirdBinders.cpp expands the list, through one of
// the headers it includes. A class may stand in one list only: C++ allows a single explicit
// instantiation definition of the same template instance in a program.
#define WILDMERE_BIRD_BINDERS(SAVED, UNSAVED)                                                                \
    SAVED(Chaffinch)                                                                                         \
    SAVED(ChaffinchNest)                                                                                     \
    SAVED(Eagle)                                                                                             \
    SAVED(Egg)                                                                                               \
    SAVED(Owl)                                                                                               \
    SAVED(Seagull)                                                                                           \
    SAVED(Swan)                                                                                              \
    SAVED(SwiftBird)                                                                                         \
    SAVED(WoodGrouse)                                                                                        \
    SAVED(Woodpecker)

// To add a class at the end, give the present last line a backslash and leave the new last line
// without one, or the line after the list would become part of the macro. A // comment cannot go
// between entries: lines are joined before comments are removed, so it would swallow the rest of
// the list. The file that expands the list into definitions needs the new class's header too.
#define WILDMERE_COLDBLOODED_BINDERS(SAVED, UNSAVED)                                                         \
    SAVED(Catfish)                                                                                           \
    SAVED(Frog)                                                                                              \
    SAVED(Perch)                                                                                             \
    SAVED(Pike)                                                                                              \
    SAVED(Salamander)                                                                                        \
    SAVED(Snake)                                                                                             \
    SAVED(Stickleback)

// One entry is enough for a class even if several table rows use it, since the binder reads the
// entity type from row.type at run time and only the C++ class is fixed when compiling. Ant and
// AntHill, or Spider and SpiderWeb, are different classes and so need an entry each. The order of
// entries carries no meaning, as each one expands to a declaration or definition that stands by
// itself.
#define WILDMERE_INVERTEBRATE_BINDERS(SAVED, UNSAVED)                                                        \
    SAVED(Ant)                                                                                               \
    SAVED(AntHill)                                                                                           \
    SAVED(BarkBeetle)                                                                                        \
    SAVED(Bee)                                                                                               \
    SAVED(BeeHive)                                                                                           \
    SAVED(Bumblebee)                                                                                         \
    SAVED(Butterfly)                                                                                         \
    SAVED(Dragonfly)                                                                                         \
    SAVED(Earthworm)                                                                                         \
    SAVED(Housefly)                                                                                          \
    SAVED(Mosquito)                                                                                          \
    SAVED(Snail)                                                                                             \
    SAVED(Spider)                                                                                            \
    SAVED(SpiderWeb)                                                                                         \
    SAVED(WaterLouse)

// Small plants and fungi.
#define WILDMERE_PLANT_BINDERS(SAVED, UNSAVED)                                                               \
    SAVED(Bellflower)                                                                                        \
    SAVED(BlueberryBush)                                                                                     \
    SAVED(BracketFungi)                                                                                      \
    SAVED(Chanterelle)                                                                                       \
    SAVED(CowParsley)                                                                                        \
    SAVED(Cranesbill)                                                                                        \
    SAVED(Daisy)                                                                                             \
    SAVED(Dandelion)                                                                                         \
    SAVED(Fern)                                                                                              \
    SAVED(FlowerHead)                                                                                        \
    SAVED(FlyAgaric)                                                                                         \
    SAVED(GreenAlgae)                                                                                        \
    SAVED(Heather)                                                                                           \
    SAVED(Lichen)                                                                                            \
    SAVED(Lily)                                                                                              \
    SAVED(LingonberryBush)                                                                                   \
    SAVED(Moss)                                                                                              \
    SAVED(Mycelium)                                                                                          \
    SAVED(Orchid)                                                                                            \
    SAVED(PondWeed)                                                                                          \
    SAVED(Poppy)                                                                                             \
    SAVED(Reed)                                                                                              \
    SAVED(Sundew)                                                                                            \
    SAVED(TallGrassLeaf)                                                                                     \
    SAVED(WaterLily)

// The trees' and the ground's kinds, the weather and the marks over the world.
#define WILDMERE_WORLD_BINDERS(SAVED, UNSAVED)                                                               \
    SAVED(FallenTrunk)                                                                                       \
    SAVED(FallingBranch)                                                                                     \
    SAVED(Fire)                                                                                              \
    SAVED(FlyingSeed)                                                                                        \
    SAVED(Ground)                                                                                            \
    SAVED(Groundwater)                                                                                       \
    SAVED(HoveringText)                                                                                      \
    SAVED(PooBall)                                                                                           \
    SAVED(Seed)                                                                                              \
    SAVED(Stone)                                                                                             \
    SAVED(Tree)                                                                                              \
    SAVED(TreeHole)                                                                                          \
    SAVED(WaterBody)                                                                                         \
    UNSAVED(FallingLeaf)                                                                                     \
    UNSAVED(FireParticle)                                                                                    \
    UNSAVED(InfoCircle)                                                                                      \
    UNSAVED(InfoPopup)                                                                                       \
    UNSAVED(Lightning)                                                                                       \
    UNSAVED(Raindrop)                                                                                        \
    UNSAVED(Snowflake)

// The binders of their own: the tree species' (which also installs their pending deletions and
// spawn), the fire's and the water body's (with its queued additions). HOW is `extern` to declare them.
#define WILDMERE_WORLD_OWN_BINDERS(HOW)                                                                      \
    HOW template void BindTreeSpecies<Tree>(RegistrationContext&, const TypeRegistration&);                  \
    HOW template void BindFire<Fire>(RegistrationContext&, const TypeRegistration&);                         \
    HOW template void BindWithQueuedInsertions<WaterBody, &BindSavedClass<WaterBody>>(                       \
        RegistrationContext&, const TypeRegistration&);

// `WILDMERE_BINDERS_DECLARED`/`WILDMERE_BINDERS_DEFINED` turn a list into declarations (the table's
// file) or the instances themselves (the family's file).
#define WILDMERE_DECLARE_SAVED_BINDER(Class)                                                                 \
    extern template void BindSavedClass<Class>(RegistrationContext&, const TypeRegistration&);
// Promises that the instance is compiled elsewhere, so the table's file can name the binder
// without compiling its body. It has to stand ahead of the table that uses the binder. The class
// needs only to be declared at this point, because the binder's signature does not depend on it.
#define WILDMERE_DECLARE_UNSAVED_BINDER(Class)                                                               \
    extern template void BindUnsavedClass<Class>(RegistrationContext&, const TypeRegistration&);
// Compiles the binder's body with what it calls for the class: setupForType, FinishBinding and,
// for a class derived from Entity, MakeEntityTypeRecord. The full class definition must be
// visible, since FinishBinding tests std::is_base_of_v, which needs a complete type. The parameter
// types must match the template's: a changed binder signature has to be repeated in these four
// macros and in WILDMERE_WORLD_OWN_BINDERS, or they name no existing template.
#define WILDMERE_DEFINE_SAVED_BINDER(Class)                                                                  \
    template void BindSavedClass<Class>(RegistrationContext&, const TypeRegistration&);
// This binder goes through setupForTypeWithoutJSON, so the class needs no save hooks. It need not
// derive from Entity either: FinishBinding then leaves out the class record code at compile time.
// When such a class starts to be saved, its entry moves to SAVED together with a change of the
// storage and binder in its row.
#define WILDMERE_DEFINE_UNSAVED_BINDER(Class)                                                                \
    template void BindUnsavedClass<Class>(RegistrationContext&, const TypeRegistration&);
// LIST arrives as a bare name. A macro with parameters expands only when a parenthesis follows it,
// so the list stays closed until this line puts the two macros behind it. With
// WILDMERE_MAMMAL_BINDERS, SAVED(Badger) first becomes WILDMERE_DECLARE_SAVED_BINDER(Badger) and
// then the extern declaration of BindSavedClass<Badger>.
#define WILDMERE_BINDERS_DECLARED(LIST) LIST(WILDMERE_DECLARE_SAVED_BINDER, WILDMERE_DECLARE_UNSAVED_BINDER)
// Expand each list with this in one source file only, and without a semicolon after it. In
// BirdBinders.cpp, SAVED(Egg) ends up as the explicit instantiation of BindSavedClass<Egg>. The
// binders of WILDMERE_WORLD_OWN_BINDERS are not covered; they are defined by expanding that macro
// with an empty HOW. Those binders first call BindSavedClass for their class, so Tree, Fire and
// WaterBody stand in the world list as well.
#define WILDMERE_BINDERS_DEFINED(LIST) LIST(WILDMERE_DEFINE_SAVED_BINDER, WILDMERE_DEFINE_UNSAVED_BINDER)
