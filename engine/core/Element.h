/*
 * Declares the element interface and a class that implements it, holding local values, a pivot,
 * the owner's last frame and the world values derived from them. Setters come in two kinds: those
 * that end in UpdateFromOwner recompute the world values at once, while those built on Store only
 * write a field. Getters that return pointers lead into the object itself, and a write through
 * such a pointer starts no update. Values computed on demand have to be read through their
 * getters, since the fields behind them may be out of date.
 */
#pragma once
// The smallest placed thing: one part of one placed copy of a model. It does not move by
// itself: its owner instance hands its frame down, and the element combines it with its own
// local transform and pivot into its world values, world matrix and world box.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace Zelta {

class zeIGroup;

class zeIElement : public zeINode {
public:
    virtual Vec3 GetElementPosition() = 0;
    virtual int SetElementPosition(float x, float y, float z) = 0;
    // The local turn held as two axes, beside the angles of GetLocalRotation. In zeElement the
    // axes, not the angles, go into the world matrix, and only in pivot mode 0.
    virtual Vec3* GetLocalDirection() = 0;
    virtual int SetLocalDirection(float x, float y, float z) = 0;
    virtual Vec3* GetLocalUp() = 0;
    virtual int SetLocalUp(float x, float y, float z) = 0;
    virtual Vec3* GetLocalScale() = 0;
    virtual int SetLocalScale(float x, float y, float z) = 0;
    virtual Vec3* GetWorldPosition() = 0;
    virtual int SetWorldPosition(float x, float y, float z) = 0;
    virtual Vec3* GetWorldDirection() = 0;
    virtual int SetWorldDirection(float x, float y, float z) = 0;
    virtual Vec3* GetWorldUp() = 0;
    virtual int SetWorldUp(float x, float y, float z) = 0;
    // zeElement only stores the three collection values; its update neither reads nor writes them.
    virtual Vec3* GetCollectionPosition() = 0;
    virtual int SetCollectionPosition(float x, float y, float z) = 0;
    virtual Vec3* GetCollectionDirection() = 0;
    virtual int SetCollectionDirection(float x, float y, float z) = 0;
    virtual Vec3* GetCollectionUp() = 0;
    virtual int SetCollectionUp(float x, float y, float z) = 0;
    // Angles in radians: they go through the same conversion as the pivot rotation, which the
    // constructor has already turned from degrees into radians.
    virtual Vec3* GetLocalRotation() = 0;
    virtual int SetLocalRotation(float yaw, float pitch, float roll) = 0;
    virtual Mat4* GetWorldMatrix() = 0;
    virtual int SetWorldMatrix(const Mat4& matrix) = 0;
    virtual Mat4* GetFlattenedMatrix() = 0;
    virtual Mat4* GetRotationScaleMatrix() = 0;
    virtual int SetRotationScaleMatrix(const Mat4& matrix) = 0;
    // The owner's frame: combines it with the local transform into the world values.
    virtual int UpdateTransform(const Vec3& position, const Vec3& direction, const Vec3& up, const Vec3& scale,
                                int flag, int flag2) = 0;
    virtual int UpdateBoundingBox() = 0;
    virtual BoundingBox* GetWorldBoundingBox() = 0;
    virtual float GetParameterA() = 0;
    virtual int SetParameterA(float value) = 0;
    virtual float GetParameterB() = 0;
    virtual int SetParameterB(float value) = 0;
    virtual float GetParameterC() = 0;
    virtual int SetParameterC(float value) = 0;
    virtual float GetParameterD() = 0;
    virtual int SetParameterD(float value) = 0;
    virtual int SetSwitch(std::uint8_t value) = 0;
    virtual std::uint8_t GetSwitch() = 0;
    virtual float GetParameterE() = 0;
    virtual int SetParameterE(float value) = 0;
    virtual int GetTag() = 0;
    virtual int SetTag(int tag) = 0;
    // A write through this pointer reaches the world values at the next update, because the update
    // compares the position by value.
    virtual Vec3* GetLocalPositionRef() = 0;
    virtual zeIGroup* GetOwnerGroup() = 0;
    virtual int SetMode(int mode) = 0;
    virtual Vec3* GetInitialPosition() = 0;
    virtual int SetInitialPosition(float x, float y, float z) = 0;
    virtual Vec3* GetInitialRotation() = 0;
    virtual int SetInitialRotation(float yaw, float pitch, float roll) = 0;
    virtual Vec3* GetInitialScale() = 0;
    virtual int SetInitialScale(float x, float y, float z) = 0;
    // Positions are the first three floats of each vertex, `stride` bytes apart.
    virtual int SetVertexArray(const void* source, int count, int stride) = 0;
    // z-up copies (x, z, y) of the source positions; null before SetVertexArray.
    virtual Vec3* GetVertexOutput() = 0;
    // How many positions the copy holds; 0 before SetVertexArray.
    virtual int GetVertexCount() const = 0;
    virtual int TransformVertices() = 0;
    virtual int ScaleVertices(float sx, float sy, float sz) = 0;
    virtual Vec3* GetPivotOffset() = 0;
    virtual int SetPivotOffset(float x, float y, float z) = 0;
    virtual Vec3* GetPivotRotation() = 0;
    virtual int SetPivotRotation(float yaw, float pitch, float roll) = 0;
    virtual Vec3* GetPivotScale() = 0;
    virtual int SetPivotScale(float x, float y, float z) = 0;
    virtual int GetPair(float& first, float& second) = 0;
    virtual int SetPair(float first, float second) = 0;
    virtual Vec3 GetOwnerPosition() = 0;
    virtual Vec3* GetOwnerDirection() = 0;
    virtual Vec3* GetOwnerUp() = 0;
    virtual Vec3* GetOwnerScale() = 0;
    // In zeElement, 0 scales and turns the element about its own origin and then moves it. Any
    // other value moves first and then scales, so the local position is scaled too, and leaves the
    // local turn out.
    virtual int GetPivotMode() = 0;
    virtual int SetPivotMode(int mode) = 0;
    virtual Vec4* GetColour() = 0;
    virtual int SetColour(float r, float g, float b, float a) = 0;
};

// A node, a process and an event manager in one object, so Update and Render dispatch to handlers
// registered on the element itself.
class zeElement : public zeIElement, public zeProcess, public zeEventManager {
public:
    // The pivot rotation comes in degrees and is stored in radians: 180 becomes about 3.1416. The
    // pivot scale is set to 1 and the offset to 0.
    zeElement(const std::wstring& name, zeIGroup* owner, const Vec3& localPosition, const Vec3& localRotation,
              const Vec3& pivotRotationDegrees, const BoundingBox& localBox);
    // The shorter constructor delegates to this one. No owner frame exists yet, so the world axes
    // start as the local ones and are replaced by the first update.
    zeElement(const std::wstring& name, zeIGroup* owner, const Vec3& localPosition, const Vec3& localRotation,
              const Vec3& pivotRotationDegrees, const BoundingBox& localBox, const Vec3& pivotScale,
              const Vec3& pivotOffset);
    ~zeElement() override;

    // zeINode
    const std::wstring& GetName() const override { return m_Name; }
    int Reset(int unused) override;
    zeIEventManager* GetEventManager() override { return this; }
    // This is the box in the element's own space; GetWorldBoundingBox gives the transformed one.
    BoundingBox* GetBoundingBox() override { return &m_LocalBox; }
    Vec3 GetPosition() override { return m_WorldPosition; }
    // SetPosition, SetDirection, SetUp and SetScale take world values and convert them through the
    // owner's frame into local ones. SetLocalPosition stores its argument as it is.
    int SetPosition(float x, float y, float z) override;
    // WorldAxes may recompute the pair first. A pointer kept across an update shows the old axis
    // until one of the axis getters is called again.
    Vec3* GetDirection() override { return &WorldAxes().direction; }
    int SetDirection(float x, float y, float z) override;
    Vec3* GetUp() override { return &WorldAxes().up; }
    int SetUp(float x, float y, float z) override;
    Vec3* GetScale() override { return &m_WorldScale; }
    int SetScale(float x, float y, float z) override;
    int GetVisible() override { return m_Visible; }
    int SetVisible(int visible) override;
    int GetEnabled() override { return m_Enabled; }
    int SetEnabled(int enabled) override;
    Vec3 GetLocalPosition() override { return m_LocalPosition; }
    int SetLocalPosition(float x, float y, float z) override;

    // zeIElement
    Vec3 GetElementPosition() override { return m_LocalPosition; }
    int SetElementPosition(float x, float y, float z) override { return SetLocalPosition(x, y, z); }
    Vec3* GetLocalDirection() override { return &m_LocalDirection; }
    int SetLocalDirection(float x, float y, float z) override { return StoreAndUpdate(m_LocalDirection, {x, y, z}); }
    Vec3* GetLocalUp() override { return &m_LocalUp; }
    int SetLocalUp(float x, float y, float z) override { return StoreAndUpdate(m_LocalUp, {x, y, z}); }
    Vec3* GetLocalScale() override { return &m_LocalScale; }
    int SetLocalScale(float x, float y, float z) override { return StoreAndUpdate(m_LocalScale, {x, y, z}); }
    Vec3* GetWorldPosition() override { return &m_WorldPosition; }
    // Writes the position alone: the world matrix and box keep their values, and the next update
    // replaces what is stored here.
    int SetWorldPosition(float x, float y, float z) override { return Store(m_WorldPosition, {x, y, z}); }
    Vec3* GetWorldDirection() override { return &WorldAxes().direction; }
    // WorldAxes() settles a stale pair before the store. Written straight into m_WorldAxes while
    // stale, the value would be lost at the next read.
    int SetWorldDirection(float x, float y, float z) override { return Store(WorldAxes().direction, {x, y, z}); }
    Vec3* GetWorldUp() override { return &WorldAxes().up; }
    int SetWorldUp(float x, float y, float z) override { return Store(WorldAxes().up, {x, y, z}); }
    Vec3* GetCollectionPosition() override { return &m_CollectionPosition; }
    int SetCollectionPosition(float x, float y, float z) override { return Store(m_CollectionPosition, {x, y, z}); }
    Vec3* GetCollectionDirection() override { return &m_CollectionDirection; }
    int SetCollectionDirection(float x, float y, float z) override { return Store(m_CollectionDirection, {x, y, z}); }
    Vec3* GetCollectionUp() override { return &m_CollectionUp; }
    int SetCollectionUp(float x, float y, float z) override { return Store(m_CollectionUp, {x, y, z}); }
    Vec3* GetLocalRotation() override { return &m_LocalRotation; }
    int SetLocalRotation(float yaw, float pitch, float roll) override;
    // Whoever may write the world matrix first fixes what is read from it.
    Mat4* GetWorldMatrix() override {
        FreshenFromWorldMatrix();
        return &m_WorldMatrix;
    }
    int SetWorldMatrix(const Mat4& matrix) override;
    Mat4* GetFlattenedMatrix() override;
    Mat4* GetRotationScaleMatrix() override;
    int SetRotationScaleMatrix(const Mat4& matrix) override;
    // A flag other than 1 leaves out the pivot and puts no world scale into the matrix, though
    // m_WorldScale is still set. This class ignores flag2.
    int UpdateTransform(const Vec3& position, const Vec3& direction, const Vec3& up, const Vec3& scale, int flag,
                        int flag2) override;
    int UpdateBoundingBox() override;
    BoundingBox* GetWorldBoundingBox() override { return &m_WorldBox; }
    float GetParameterA() override { return m_ParameterA; }
    int SetParameterA(float value) override { return Store(m_ParameterA, value); }
    float GetParameterB() override { return m_ParameterB; }
    int SetParameterB(float value) override { return Store(m_ParameterB, value); }
    float GetParameterC() override { return m_ParameterC; }
    int SetParameterC(float value) override { return Store(m_ParameterC, value); }
    float GetParameterD() override { return m_ParameterD; }
    int SetParameterD(float value) override { return Store(m_ParameterD, value); }
    int SetSwitch(std::uint8_t value) override { return Store(m_Switch, value); }
    std::uint8_t GetSwitch() override { return m_Switch; }
    float GetParameterE() override { return m_ParameterE; }
    int SetParameterE(float value) override { return Store(m_ParameterE, value); }
    int GetTag() override { return m_Tag; }
    int SetTag(int tag) override { return Store(m_Tag, tag); }
    Vec3* GetLocalPositionRef() override { return &m_LocalPosition; }
    zeIGroup* GetOwnerGroup() override { return m_OwnerGroup; }
    int SetMode(int mode) override { return Store(m_Mode, mode); }
    Vec3* GetInitialPosition() override { return &m_InitialPosition; }
    int SetInitialPosition(float x, float y, float z) override { return Store(m_InitialPosition, {x, y, z}); }
    Vec3* GetInitialRotation() override { return &m_InitialRotation; }
    int SetInitialRotation(float yaw, float pitch, float roll) override {
        return Store(m_InitialRotation, {yaw, pitch, roll});
    }
    Vec3* GetInitialScale() override { return &m_InitialScale; }
    int SetInitialScale(float x, float y, float z) override { return Store(m_InitialScale, {x, y, z}); }
    int SetVertexArray(const void* source, int count, int stride) override;
    // The null is returned explicitly because data() on an empty vector need not be null.
    Vec3* GetVertexOutput() override { return m_VertexOutput.empty() ? nullptr : m_VertexOutput.data(); }
    int TransformVertices() override;
    int ScaleVertices(float sx, float sy, float sz) override;
    Vec3* GetPivotOffset() override { return &m_PivotOffset; }
    int SetPivotOffset(float x, float y, float z) override { return StoreAndUpdate(m_PivotOffset, {x, y, z}); }
    Vec3* GetPivotRotation() override { return &m_PivotRotation; }
    // Radians, unlike the constructor: 90 here means 90 radians, while 90 given there becomes
    // about 1.571.
    int SetPivotRotation(float yaw, float pitch, float roll) override {
        return StoreAndUpdate(m_PivotRotation, {yaw, pitch, roll});
    }
    Vec3* GetPivotScale() override { return &m_PivotScale; }
    int SetPivotScale(float x, float y, float z) override { return StoreAndUpdate(m_PivotScale, {x, y, z}); }
    int GetPair(float& first, float& second) override;
    int SetPair(float first, float second) override;
    Vec3 GetOwnerPosition() override { return m_OwnerPosition; }
    Vec3* GetOwnerDirection() override { return &m_OwnerDirection; }
    Vec3* GetOwnerUp() override { return &m_OwnerUp; }
    Vec3* GetOwnerScale() override { return &m_OwnerScale; }
    int GetPivotMode() override { return m_PivotMode; }
    // Starts no update, but the next one notices the change because the mode is part of LocalKey.
    int SetPivotMode(int mode) override { return Store(m_PivotMode, mode); }
    Vec4* GetColour() override { return &m_Colour; }
    int SetColour(float r, float g, float b, float a) override { return Store(m_Colour, {r, g, b, a}); }

    // zeElement
    int Update();
    int Render();
    int GetValue() { return m_Value; }
    // New local placement and box; the world values follow at the owner's next hand-down.
    int SetPlacement(const Vec3& position, const Vec3& rotation, const BoundingBox& box);
    Vec3* GetValueP() { return &m_ValueP; }
    int SetValueP(float x, float y, float z) { return Store(m_ValueP, {x, y, z}); }
    Vec3* GetValueQ() { return &m_ValueQ; }
    int SetValueQ(float x, float y, float z) { return Store(m_ValueQ, {x, y, z}); }
    Vec3* GetValueR() { return &m_ValueR; }
    int SetValueR(float x, float y, float z) { return Store(m_ValueR, {x, y, z}); }
    Vec3* GetValueS() { return &m_ValueS; }
    int SetValueS(float x, float y, float z) { return Store(m_ValueS, {x, y, z}); }
    int GetMode() const { return m_Mode; }
    int GetVertexCount() const override { return m_VertexCount; }

private:
    // Handed around by value, so a frame stays intact while UpdateTransform overwrites the owner
    // fields it was read from.
    struct OwnerFrame {
        Vec3 position, direction, up, scale;
    };
    // Returns 1 so that a setter can be a single expression. A braced list takes no part in
    // deducing T, so the field alone decides it and Store(m_ValueP, {x, y, z}) compiles.
    template <class T>
    static int Store(T& field, const T& value) {
        field = value;
        return 1;
    }
    // Each call runs a whole update and refreshes the owner instance's box if there is one, so
    // three such setters in a row cost three updates.
    template <class T>
    int StoreAndUpdate(T& field, const T& value) {
        field = value;
        return UpdateFromOwner();
    }
    // The frame last handed down; the identity frame until the owner hands one down, so that
    // nothing divides by a zero scale or looks along a zero direction.
    OwnerFrame CurrentOwnerFrame() const;
    // Replays the current frame through UpdateTransform with flag 1, which keeps the pivot and
    // scale in. Replaying the identity frame does not count as a hand-down, so m_HasOwnerFrame
    // stays false.
    int UpdateFromOwner();
    struct Axes {
        Vec3 direction{0, 0, 1}, up{0, 1, 0};
    };
    // The world axes, rotation-scale matrix and flattened matrix follow a hand-down when first
    // read: most hand-downs (an owner turning, a box query) never read them.
    Axes& WorldAxes() {
        if (m_AxesStale) FreshenAxes();
        return m_WorldAxes;
    }
    void FreshenAxes();
    void FreshenFromWorldMatrix();
    void SetWorldAxes(const Vec3& direction, const Vec3& up);
    void SetLocalAxesFromRotation();
    Vec3 SourcePosition(int index) const;

    // Read these through CurrentOwnerFrame for calculations: they mean nothing until
    // m_HasOwnerFrame is true.
    Vec3 m_OwnerPosition, m_OwnerDirection, m_OwnerUp, m_OwnerScale;
    bool m_HasOwnerFrame = false;
    Vec3 m_LocalPosition;
    // The initial values are what Reset goes back to. They start as the constructor's position and
    // rotation with a scale of 1, and later moves leave them alone.
    Vec3 m_InitialPosition;
    Vec3 m_LocalRotation;
    Vec3 m_InitialRotation;
    // SetLocalAxesFromRotation derives both axes from m_LocalRotation, but SetDirection, SetUp and
    // the local axis setters write them directly, so axes and angles can differ.
    Vec3 m_LocalDirection{0, 0, 1};
    Vec3 m_LocalUp{0, 1, 0};
    Vec3 m_LocalScale{1, 1, 1};
    Vec3 m_InitialScale{1, 1, 1};
    Vec3 m_WorldPosition;
    Axes m_WorldAxes;
    Vec3 m_CollectionPosition;
    Vec3 m_CollectionDirection{0, 0, 1};
    Vec3 m_CollectionUp{0, 1, 0};
    Vec3 m_WorldScale{1, 1, 1};
    // Made at each update rather than on demand, so the class reads it directly. Elements 12 to 14
    // hold the translation.
    Mat4 m_WorldMatrix;
    Mat4 m_FlattenedMatrix;
    int m_Visible = 1;
    int m_Mode = 2;
    float m_ParameterA = 0, m_ParameterB = 0, m_ParameterC = 1, m_ParameterD = 1;
    // Reset sets this back to 1, while it leaves m_Visible and m_Enabled as they are.
    std::uint8_t m_Switch = 1;
    float m_ParameterE = 0;
    Vec3 m_ValueP, m_ValueQ, m_ValueR, m_ValueS;
    Mat4 m_RotationScaleMatrix;
    BoundingBox m_LocalBox;
    int m_Value = 0;
    BoundingBox m_WorldBox;
    int m_Tag = 0;
    int m_Enabled = 1;
    // Not deleted here. It may be null, and then an update has no owner box to refresh.
    zeIGroup* m_OwnerGroup = nullptr;
    Vec3 m_PivotRotation;
    const std::uint8_t* m_VertexSource = nullptr;  // not owned
    // SetVertexArray sizes this to m_VertexCount, and the transform and scale loops rely on that
    // when they index it.
    std::vector<Vec3> m_VertexOutput;
    int m_VertexCount = 0;
    int m_VertexStride = 0;
    Vec3 m_PivotScale{1, 1, 1};
    Vec3 m_PivotOffset;
    // The pivot matrix of the last hand-down and the scale, rotation and offset it was made of.
    Mat4 m_PivotMatrix;
    Vec3 m_PivotKey[3];
    // False until the first build, so an unfilled key cannot pass for a match.
    bool m_PivotCached = false;
    // The element's own part of its world matrix (scale, local turn, local position) and of its
    // flattened one, and what they were made of: an owner that only turns reuses them.
    struct LocalKey {
        // The world scale already includes the owner's, so a change of owner scale rebuilds the
        // local matrices, while an owner that only moves or turns does not.
        Vec3 worldScale, position, direction, up;
        int pivotMode = 0, flag = 0;
    };
    Mat4 m_LocalMatrix;
    Mat4 m_LocalFlattened;
    LocalKey m_LocalKey;
    bool m_LocalCached = false;
    // The owner's placement of the last hand-down, which the flattened matrix is made with.
    Mat4 m_Placement;
    // UpdateTransform sets these three flags together, and each is cleared when its value is
    // remade or set. They start false because no hand-down has happened yet.
    bool m_AxesStale = false;
    bool m_FlattenedStale = false;
    bool m_RotationScaleStale = false;
    float m_Pair[2] = {1, 1};
    // With the default of 1 the local turn stays out of the world matrix, so SetLocalDirection
    // does not show there unless the mode is 0.
    int m_PivotMode = 1;
    Vec4 m_Colour{1, 1, 1, 1};
};

}  // namespace Zelta
