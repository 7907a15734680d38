// Driving stepped through the engine (a whole headless frame: input, scripts, physics sync,
// Bullet, write-back, contacts, the follow camera) against the same bodies, colliders, vehicle
// and terrain in a bare btDiscreteDynamicsWorld built from the engine's scene: the sandbox
// drive, and town mission 1 started from the menus as a player does. Prints the median ratio
// of alternating rounds and the engine's headless speed as a multiple of real time. Fails
// unless both vehicles were under way at the end of every round, and the town mission still
// running.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "missions/GameManager.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Startup.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Terrain.h"
#include "platform/render/FollowCamera.h"
#include "platform/script/ScriptRunner.h"
#include "platform/vehicle/VehicleController.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
// Both sides drive in a wide circle, so the run can go on for as long as the timer wants.
constexpr float kThrottle = 0.4f;
constexpr float kSteer = 0.35f;

btVector3 bt(bh::Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
btQuaternion bt(bh::Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
btTransform pose(const bh::Transform& t) {
    return btTransform(bt(t.rotation()), bt(t.position()));
}

std::unique_ptr<bh::Engine> loadSandbox() {
    auto engine = std::make_unique<bh::Engine>(bh::EngineOptions{});
    engine->scenes().setSceneList({"scenes/sandbox_drive.json"});
    engine->scenes().setBuilder([](int, bh::SceneManager& s) {
        std::string err;
        bool ok = bh::buildScene(BOXHAUL_ASSETS, "scenes/sandbox_drive.json", s, err);
        if (!ok) std::fprintf(stderr, "%s\n", err.c_str());
        return ok;
    });
    if (!engine->scenes().loadNow(0)) std::exit(2);
    return engine;
}

// The missions game from its first scene through the menus and the garage to a started
// town mission 1, by the same commands the headless autopilot reads.
std::unique_ptr<bh::Engine> startTownMission() {
    bh::EngineOptions options;
    options.assetsRoot = BOXHAUL_ASSETS;
    options.game = "missions";
    auto engine = std::make_unique<bh::Engine>(options);
    if (!bh::setUpAdService(*engine, bh::AdOverrides{}) || !engine->start()) std::exit(2);
    const char* script = R"(press op:menuScript.LoadScene 1
frames 2
press op:UiFunctions.TownMissionSelection
wait 0.5
press path:Canvas/Levels/TownLevels/Mission1
frames 2
press op:VehicleSelection.SelectedVehicle
frames 2
wait 3
press name:Start
wait 2
)";
    std::vector<bh::ScriptCommand> commands;
    std::string error;
    if (!bh::parseScript(script, "town start", commands, error)) std::exit(2);
    bh::ScriptRunner runner(*engine, kStep);
    if (runner.run(commands) != bh::kExitOk) std::exit(3);
    return engine;
}

// Wheel rays that skip the chassis they start in, as any vehicle on Bullet needs.
struct SkipChassisRaycaster : btVehicleRaycaster {
    btDynamicsWorld& world;
    const btCollisionObject* chassis;
    SkipChassisRaycaster(btDynamicsWorld& w, const btCollisionObject* c) : world(w), chassis(c) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Ray : btCollisionWorld::ClosestRayResultCallback {
            Ray(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
            const btCollisionObject* skip = nullptr;
            bool needsCollision(btBroadphaseProxy* p) const override {
                return p->m_clientObject != skip && ClosestRayResultCallback::needsCollision(p);
            }
        } ray(from, to);
        ray.skip = chassis;
        ray.m_collisionFilterMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger;
        world.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }
};

// A dynamic body's pose and motion, to start every round from the same moment.
struct BodyState {
    bh::RigidBody* body;
    bh::Vec3 position, velocity, angularVelocity;
    bh::Quat rotation;
};

std::vector<BodyState> takeState(bh::Engine& engine) {
    std::vector<BodyState> out;
    for (bh::RigidBody* b : engine.scenes().findObjectsOfType<bh::RigidBody>())
        if (!b->isKinematic())
            out.push_back({b, b->transform().position(), b->velocity(), b->angularVelocity(),
                           b->transform().rotation()});
    return out;
}

void restoreState(const std::vector<BodyState>& state) {
    for (const BodyState& s : state) {
        s.body->teleport(s.position, s.rotation);
        s.body->setVelocity(s.velocity);
        s.body->setAngularVelocity(s.angularVelocity);
    }
}

// The same world by hand, read from the loaded scene's components.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // The bare twin of every dynamic body of the engine's scene.
    std::vector<std::pair<bh::RigidBody*, btRigidBody*>> twins;
    std::vector<float> heights;
    std::unique_ptr<SkipChassisRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<int> driven, steering;
    float motorForce = 0, maxSteer = 0;

    explicit BareWorld(bh::Engine& engine) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        bh::SceneManager& scenes = engine.scenes();
        for (bh::Collider* c : scenes.findObjectsOfType<bh::Collider>())
            if (!c->gameObject().getComponentInParent<bh::RigidBody>()) addStatic(*c);
        for (bh::RigidBody* b : scenes.findObjectsOfType<bh::RigidBody>()) addBody(*b);
    }

    btCollisionShape* shapeOf(bh::Collider& c, btTransform& offset) {
        offset = btTransform(btQuaternion::getIdentity(), bt(c.center));
        btCollisionShape* s = nullptr;
        if (auto* box = dynamic_cast<bh::BoxCollider*>(&c)) {
            auto* b = new btBoxShape(bt(box->size * 0.5f));
            b->setMargin(std::min(0.04f, std::min(box->size.x, std::min(box->size.y, box->size.z)) * 0.25f));
            s = b;
        } else if (auto* sphere = dynamic_cast<bh::SphereCollider*>(&c)) {
            s = new btSphereShape(sphere->radius);
        } else if (dynamic_cast<bh::TerrainCollider*>(&c)) {
            bh::Terrain* t = c.gameObject().getComponent<bh::Terrain>();
            heights = t->heights();
            int n = t->samples();
            auto* h = new btHeightfieldTerrainShape(n, n, heights.data(), 1.0f, t->minHeight(),
                                                    t->maxHeight(), 1, PHY_FLOAT, false);
            h->setLocalScaling(btVector3(t->spacing().x, 1, t->spacing().y));
            h->buildAccelerator();
            offset.setOrigin(btVector3(0, (t->minHeight() + t->maxHeight()) * 0.5f, 0));
            s = h;
        }
        if (s) shapes.emplace_back(s);
        return s;
    }

    void addStatic(bh::Collider& c) {
        btTransform offset;
        btCollisionShape* s = shapeOf(c, offset);
        if (!s) return;
        btTransform at = pose(c.transform()) * offset;
        if (c.isTrigger) {
            auto* o = new btCollisionObject();
            o->setCollisionShape(s);
            o->setWorldTransform(at);
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(o, btBroadphaseProxy::SensorTrigger,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects.emplace_back(o);
        } else {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, s);
            info.m_startWorldTransform = at;
            info.m_friction = c.friction;
            auto* r = new btRigidBody(info);
            world.addRigidBody(r);
            objects.emplace_back(r);
        }
    }

    void addBody(bh::RigidBody& b) {
        btTransform com = pose(b.transform()) * btTransform(btQuaternion::getIdentity(), bt(b.centerOfMass));
        std::vector<bh::Collider*> parts;
        for (bh::Collider* c : b.gameObject().getComponentsInChildren<bh::Collider>())
            if (c->gameObject().getComponentInParent<bh::RigidBody>() == &b) parts.push_back(c);
        btCollisionShape* shape = nullptr;
        if (parts.size() == 1 && &parts[0]->gameObject() == &b.gameObject() &&
            b.centerOfMass == bh::Vec3(0)) {
            btTransform offset;
            shape = shapeOf(*parts[0], offset);
        } else {
            auto* compound = new btCompoundShape(false);
            for (bh::Collider* c : parts) {
                btTransform offset;
                if (btCollisionShape* s = shapeOf(*c, offset))
                    compound->addChildShape(com.inverse() * pose(c->transform()) * offset, s);
            }
            shapes.emplace_back(compound);
            shape = compound;
        }
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(b.mass(), inertia);
        btRigidBody::btRigidBodyConstructionInfo info(b.mass(), nullptr, shape, inertia);
        info.m_startWorldTransform = com;
        info.m_friction = parts.empty() ? 0.5f : parts[0]->friction;
        info.m_linearDamping = 1.0f - std::exp(-b.drag());
        info.m_angularDamping = 1.0f - std::exp(-b.angularDrag());
        auto* r = new btRigidBody(info);
        world.addRigidBody(r);
        objects.emplace_back(r);
        twins.emplace_back(&b, r);
        if (auto* v = b.gameObject().getComponent<bh::VehicleController>()) addVehicle(*v, *r, b);
    }

    void addVehicle(bh::VehicleController& v, btRigidBody& chassis, bh::RigidBody& b) {
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = v.suspensionStiffness;
        tuning.m_suspensionCompression = v.suspensionCompression;
        tuning.m_suspensionDamping = v.suspensionDamping;
        tuning.m_maxSuspensionTravelCm = v.suspensionTravel * 100;
        tuning.m_frictionSlip = v.frictionSlip;
        tuning.m_maxSuspensionForce = b.mass() * 98.1f;
        raycaster = std::make_unique<SkipChassisRaycaster>(world, &chassis);
        vehicle = std::make_unique<btRaycastVehicle>(tuning, &chassis, raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        chassis.setActivationState(DISABLE_DEACTIVATION);
        for (bh::GameObject* w : v.wheels) {
            bh::Vec3 local = glm::inverse(b.transform().rotation()) *
                             (w->transform().position() - b.transform().position());
            bh::Vec3 hub = local + bh::Vec3(0, v.suspensionRestLength, 0) - b.centerOfMass;
            btWheelInfo& info = vehicle->addWheel(bt(hub), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                  v.suspensionRestLength, v.wheelRadius, tuning, false);
            info.m_rollInfluence = v.rollInfluence;
        }
        world.addAction(vehicle.get());
        driven = std::vector<int>(v.drivenWheels.begin(), v.drivenWheels.end());
        steering = std::vector<int>(v.steeringWheels.begin(), v.steeringWheels.end());
        motorForce = v.motorForce;
        maxSteer = glm::radians(v.maxSteerAngle);
    }

    // Puts every body where the engine's twin was when `state` was taken.
    void restore(const std::vector<struct BodyState>& state);

    void frame() {
        for (int i : driven) vehicle->applyEngineForce(motorForce * kThrottle, i);
        for (int i : steering) vehicle->setSteeringValue(maxSteer * kSteer, i);
        world.stepSimulation(kStep, 0, kStep);
    }

    ~BareWorld() {
        if (vehicle) world.removeAction(vehicle.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
};

void BareWorld::restore(const std::vector<BodyState>& state) {
    for (const BodyState& st : state)
        for (auto& [b, r] : twins)
            if (b == st.body) {
                btTransform at = btTransform(bt(st.rotation), bt(st.position)) *
                                 btTransform(btQuaternion::getIdentity(), bt(b->centerOfMass));
                r->setWorldTransform(at);
                r->setInterpolationWorldTransform(at);
                r->setLinearVelocity(bt(st.velocity));
                r->setAngularVelocity(bt(st.angularVelocity));
                r->clearForces();
                r->activate(true);
                world.updateSingleAabb(r);
            }
    if (vehicle) vehicle->resetSuspension();
}

// One engine at a time: the engine's services are the process's. The bare world is built
// from the engine's scene as it stands, before the timed frames.
enum class Case { Sandbox, Town };

struct Rigs {
    std::unique_ptr<bh::Engine> engine;
    std::unique_ptr<BareWorld> bare;
    std::vector<BodyState> start = takeState(*engine);
    // The follow camera is the one part of the scene that has nothing to do with physics;
    // it can be switched off to see the physics layer's own cost.
    explicit Rigs(Case which, bool withCamera = true)
        : engine(which == Case::Sandbox ? loadSandbox() : startTownMission()),
          bare(std::make_unique<BareWorld>(*engine)) {
        // By its component: the town's camera rides on the truck under another name.
        if (!withCamera)
            for (bh::FollowCamera* camera : engine->scenes().findObjectsOfType<bh::FollowCamera>())
                camera->setEnabled(false);
        engine->input().setAnalog("Vertical", kThrottle);
        engine->input().setAnalog("Horizontal", kSteer);
    }
    void engineFrame() { engine->tick(kStep); }
    // Both worlds back to the moment the rig was made, so that every round drives the same way.
    void restart() {
        restoreState(start);
        bare->restore(start);
    }
};

std::unique_ptr<Rigs> shared;
Rigs& rigs() {
    if (!shared) shared = std::make_unique<Rigs>(Case::Sandbox);
    return *shared;
}

void BM_EngineFrame(benchmark::State& state) {
    for (auto _ : state) rigs().engineFrame();
}
BENCHMARK(BM_EngineFrame);

void BM_BareBulletStep(benchmark::State& state) {
    for (auto _ : state) rigs().bare->frame();
}
BENCHMARK(BM_BareBulletStep);

template <class F>
double secondsPerFrame(F frame, int frames) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / frames;
}

struct Result {
    double ratio, frame;  // medians
};

// The state the figures name: both vehicles driving, and in town a mission that has not ended.
void checkDriving(Rigs& rigs, Case which, int round) {
    auto fail = [&](const std::string& why) {
        std::fprintf(stderr, "physics_engine_vs_bare: round %d did not time a drive: %s\n", round,
                     why.c_str());
        std::exit(1);
    };
    float engineSpeed = 0;
    for (bh::VehicleController* v : rigs.engine->scenes().findObjectsOfType<bh::VehicleController>())
        engineSpeed = std::max(engineSpeed, v->speed());
    const float bareSpeed =
        rigs.bare->vehicle ? std::abs(rigs.bare->vehicle->getCurrentSpeedKmHour()) / 3.6f : 0;
    if (engineSpeed < 1 || bareSpeed < 1)
        fail("the engine's vehicle at " + std::to_string(engineSpeed) + " m/s, the bare one at " +
             std::to_string(bareSpeed) + " m/s");
    if (which == Case::Town && (!GameManager::GameStart || GameManager::GameOver || GameManager::time <= 0))
        fail("the mission's clock stood at " + std::to_string(GameManager::time) + " s, started " +
             std::to_string(GameManager::GameStart));
}

// Short alternating rounds, so that both sides see the same machine, each from the same start.
// A round is two seconds, and all of them together stay inside the town mission's clock.
Result measure(Case which, bool withCamera) {
    Rigs fresh(which, withCamera);
    std::vector<double> ratios, frames;
    for (int round = 0; round < 11; ++round) {
        fresh.restart();
        double e = secondsPerFrame([&] { fresh.engineFrame(); }, 120);
        double b = secondsPerFrame([&] { fresh.bare->frame(); }, 120);
        checkDriving(fresh, which, round);
        ratios.push_back(e / b);
        frames.push_back(e);
    }
    return Result{figures::median(ratios), figures::median(frames)};
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    shared.reset();
    // `--case sandbox` or `--case town` measures one case alone (for a profiler).
    std::string only = argc > 2 && std::string(argv[1]) == "--case" ? argv[2] : "";
    for (Case which : {Case::Sandbox, Case::Town}) {
        std::string name = which == Case::Sandbox ? "sandbox" : "town";
        if (!only.empty() && only != name) continue;
        std::string what = which == Case::Sandbox ? "sandbox drive" : "started town mission 1, driving";
        Result whole = measure(which, true);
        figures::report(name + "_step_vs_bare_bullet",
                        what + ", engine frame / bare Bullet step, follow camera on", whole.ratio,
                        figures::Aim::atMost(1.15));
        Result physics = measure(which, false);
        figures::report(name + "_step_vs_bare_bullet_no_camera",
                        what + ", the same with the follow camera off", physics.ratio, figures::Aim::none());
        figures::report(name + "_frame_us", what + ", engine frame, camera on, us", whole.frame * 1e6,
                        figures::Aim::none());
    }
    benchmark::Shutdown();
    return 0;
}
