#pragma once
// Mesh manager tests: the material fixture on a recording device, stand-in classes created under
// the mesh kinds' class names (registered before the manager's Init, so they win over the real
// ones), and the manager initialised.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Creator.h"
#include "engine/core/Zelta.h"
#include "engine/mesh/DescMeshParts.h"
#include "engine/mesh/MeshManager.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {

// Writes "<name>:created" and "<name>:deleted" into a log and keeps a copy of the parts of a
// static-mesh or skinned-mesh record.
class StandInMesh : public zeProcess {
public:
    explicit StandInMesh(const zeIParameters* record) : zeProcess(record) {
        if (!IsConstructed()) return;
        if (const auto* parts = dynamic_cast<const Mesh::zeDescMeshParts*>(record))
            for (const auto& part : parts->m_Parts) m_Parts.push_back(*part);
        if (s_Log) s_Log->push_back(m_Name + L":created");
    }
    ~StandInMesh() override {
        if (s_Log) s_Log->push_back(m_Name + L":deleted");
    }

    std::vector<Mesh::zeMeshPartDescription> m_Parts;
    inline static std::vector<std::wstring>* s_Log = nullptr;
};

class MeshManagerTest : public MaterialRecordingTest {
protected:
    void SetUp() override {
        MaterialRecordingTest::SetUp();
        StandInMesh::s_Log = &log;
        Start(device);
        for (int kind = 0; kind < Mesh::kMeshKindCount; ++kind)
            if (StandsIn(static_cast<Mesh::zeMeshKind>(kind)))
                GetZelta()->RegisterCreator(Mesh::GetMeshKindClassName(static_cast<Mesh::zeMeshKind>(kind)),
                                            std::make_unique<zeProcessCreator<StandInMesh>>());
        manager = Mesh::zeMeshManager::GetInstance();
        ASSERT_EQ(manager->Init(), 1);
    }
    void TearDown() override {
        MaterialRecordingTest::TearDown();
        StandInMesh::s_Log = nullptr;
    }

    // Kinds left to their real classes are not stood in for.
    virtual bool StandsIn(Mesh::zeMeshKind) const { return true; }
    zeProcessList& Registry(Mesh::zeMeshKind kind) { return manager->GetRegistry(kind); }
    StandInMesh* Find(Mesh::zeMeshKind kind, const std::wstring& name) {
        return dynamic_cast<StandInMesh*>(manager->FindObject(kind, name));
    }
    Mesh::zeMeshStatisticsBlock& StaticBlock() { return manager->GetStatistics()->m_StaticMeshes; }

    Mesh::zeMeshManager* manager = nullptr;
};

}  // namespace Zelta::testing
