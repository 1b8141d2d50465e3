/*
 * Copies a builder state field by field and leaves out the follow spline, so that two states do
 * not point to the same one.
 */
#include "game/builder/BuilderState.h"

// A field added to the struct must be added here too. The copy constructor also comes through
// here, starting from a null follower.
BuilderState& BuilderState::operator=(const BuilderState& other) {
    if (this == &other) return *this;
    Zelta::Spline::zeIFollowSpline* follower = m_TrainFollower;
    m_Unused = other.m_Unused;
    m_Mode = other.m_Mode;
    m_CurrentList = other.m_CurrentList;
    m_MaterialIndex = other.m_MaterialIndex;
    m_SelectedMesh = other.m_SelectedMesh;
    m_SelectedPart = other.m_SelectedPart;
    m_SelectedItem = other.m_SelectedItem;
    m_Position = other.m_Position;
    m_PositionRef = other.m_PositionRef;
    m_Rotation = other.m_Rotation;
    m_RotationRef = other.m_RotationRef;
    m_Scale = other.m_Scale;
    m_ScaleRef = other.m_ScaleRef;
    m_TextureScale[0] = other.m_TextureScale[0];
    m_TextureScale[1] = other.m_TextureScale[1];
    m_ObjectType = other.m_ObjectType;
    m_PartType = other.m_PartType;
    m_ObjectLists = other.m_ObjectLists;
    m_TrainFollower = follower;
    return *this;
}
