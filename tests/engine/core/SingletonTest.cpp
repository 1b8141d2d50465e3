/*
 * Exercises the two singleton templates through small fake managers: creation on first access, the
 * platform subclass being the one built, and the stored pointer being cleared on delete. The tests
 * delete what they create, since the instance is shared by the whole process.
 */
#include <gtest/gtest.h>

#include "engine/core/Singleton.h"

namespace {

class FakeManager;
class FakeManagerPlatform;

// The base names the platform class as the type to build, so that class must be declared before it
// is defined.
class FakeManager : public Zelta::zeSingleton<FakeManager, FakeManagerPlatform> {
public:
    virtual int Kind() const { return 0; }
};
class FakeManagerPlatform : public FakeManager {
public:
    int Kind() const override { return 1; }
};

class PlainManager : public Zelta::zeSingleton2<PlainManager> {
public:
    int value = 0;
};

}  // namespace

TEST(Singleton, CreatedOnceOnFirstUseAsThePlatformClass) {
    ASSERT_EQ(FakeManager::PeekInstance(), nullptr);
    FakeManager* a = FakeManager::GetInstance();
    FakeManager* b = FakeManager::GetInstance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->Kind(), 1);
    delete a;
    EXPECT_EQ(FakeManager::PeekInstance(), nullptr);
}

TEST(Singleton, DeletedManagerIsBuiltAfreshOnNextAccess) {
    PlainManager* first = PlainManager::GetInstance();
    first->value = 42;
    delete first;
    EXPECT_EQ(PlainManager::PeekInstance(), nullptr);
    PlainManager* second = PlainManager::GetInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->value, 0);  // new and uninitialised, not the old state
    delete second;
}

TEST(Singleton, DestroyingAnotherObjectOfTheClassKeepsTheInstance) {
    PlainManager* global = PlainManager::GetInstance();
    {
        // Its destructor runs the singleton base's with an address other than the stored instance,
        // which must stay registered.
        struct Local : PlainManager {
        } local;
    }
    EXPECT_EQ(PlainManager::PeekInstance(), global);
    delete global;
}
