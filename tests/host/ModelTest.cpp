// Parts, solutions, coordinate systems and fields of the stand-in host.
#include <string>
#include <vector>

#include "Trel/Caeapi/Caeapi.h"
#include "host/HostFixture.h"

namespace {

using namespace Trel::Caeapi;
using standin::Channel;
namespace dims = standin::dims;

using ModelTest = HostTest;

// Building a part is enough to make it the work part: WorkFem and WorkSim are null before the
// builder calls, and afterwards answer plate.fem and plate.sim. The test then reads through the
// interfaces what the builder wrote.
TEST_F(ModelTest, WorkPartsSolutionsAndStepsReadAsBuilt) {
  auto& build = host_.Build();
  EXPECT_EQ(Master()->WorkFem(), nullptr);
  EXPECT_EQ(Master()->WorkSim(), nullptr);
  auto fem = build.Fem("/w/plate.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
  fem.UpdatePending();
  auto sim = build.Sim("/w/plate.sim", fem);
  // Made first and without Active(), so ActiveSolution must follow the mark on "Solution 1" and
  // cannot pass by answering the first solution.
  sim.Solution("Other", "VORN THERMAL / FLOW", "Thermal", "thermal_neutral");
  auto solution = sim.Solution("Solution 1", "VORN THERMAL / FLOW", "Thermal", "thermal_neutral")
                      .Active()
                      .TypeName("Thermal")
                      .Int("Run Directory Options", 2)
                      .NeutralName("run_dir");
  solution.SolverParameters().Int("Maximum Iterations", 100);
  solution.Step("Step 1", "step_neutral");
  // Marked on the second step for the same reason: ActiveStep has to answer "Step 2", not the step
  // at index 0.
  solution.Step("Step 2", "step_neutral").Active().Double("End Time", 10, dims::Time());

  CPtr<IFem> workFem = Master()->WorkFem();
  ASSERT_TRUE(workFem);
  EXPECT_STREQ(workFem->FileName(), "/w/plate.fem");
  EXPECT_STREQ(workFem->SolverName(), "VORN THERMAL / FLOW");
  EXPECT_STREQ(workFem->AnalysisType(), "Thermal");
  EXPECT_TRUE(workFem->IsUpdatePending());
  EXPECT_FALSE(workFem->HasAssemblyLabelConflicts());
  EXPECT_TRUE(workFem->MaterialManager());
  EXPECT_TRUE(workFem->CsysManager());

  Ptr<ISim> workSim = Master()->WorkSim();
  EXPECT_STREQ(workSim->FileName(), "/w/plate.sim");
  Ptr<ISolution> active = workSim->ActiveSolution();
  ASSERT_TRUE(active);
  EXPECT_STREQ(active->Name(), "Solution 1");
  EXPECT_STREQ(active->TypeName(), "Thermal");
  EXPECT_STREQ(active->PropertyTable()->NeutralName(), "thermal_neutral");
  EXPECT_STREQ(active->PropertyTable()->PropertyByNeutralName("run_dir")->Name(),
               "Run Directory Options");
  EXPECT_TRUE(active->SolverParameterTable()->Property("Maximum Iterations"));
  EXPECT_EQ(active->PropertyTable()->Property("Maximum Iterations"), nullptr)
      << "solver parameters are a table of their own";
  EXPECT_EQ(active->NumSteps(), 2);
  EXPECT_STREQ(active->ActiveStep()->Name(), "Step 2");
  EXPECT_TRUE(active->ActiveStep()->PropertyTable()->Property("End Time"));
  // Step counts from 0, so two steps sit at 0 and 1, and 2 is one past the end. The call answers
  // null and is recorded as a misuse, which is the single event expected at the end of the test.
  EXPECT_EQ(active->Step(2), nullptr);

  // Nth(1) counts from the injection, not from the start of the test: ActiveSolution has already
  // been called once above, yet the next call is the one that answers null. The call after that
  // finds the solution again.
  host_.Inject().Absent("ISim::ActiveSolution").Nth(1);
  EXPECT_EQ(workSim->ActiveSolution(), nullptr) << "asked anew on every call";
  EXPECT_TRUE(workSim->ActiveSolution());

  ASSERT_EQ(host_.Recorder().Of(Channel::Misuse).size(), 1u);
  EXPECT_EQ(host_.Recorder().Of(Channel::Misuse)[0].operation, "ISolution::Step");
  host_.Recorder().Clear();
}

// Created solutions draw on three registrations under one neutral name: the "solution" template
// fills the property table, the "solver-parameters" template fills the solver parameter table, and
// SolutionType supplies the readable type name.
TEST_F(ModelTest, CreatedPartsAndSolutionsBecomeTheWorkOnesWithTheirSchema) {
  auto& build = host_.Build();
  build.Template("solution", "advanced_thermal_neutral").Int("Run Directory Options", 1);
  build.Template("solver-parameters", "advanced_thermal_neutral").Bool("Foreground", false);
  build.SolutionType("advanced_thermal_neutral", "Advanced Thermal");

  Ptr<IFem> fem;
  Ptr<ISim> sim;
  // The answer is 1 for success, and both parts come back through the out arguments. The SIM takes
  // its name from the FEM's path with the extension changed, "/w/new.fem" to "/w/new.sim". This
  // call passes 3 ahead of the out arguments; AFemMadeOnItsOwnLeavesNoWorkSim passes 0 there and
  // gets no SIM.
  ASSERT_EQ(Master()->CreateFemAndSim("/w/new.fem", nullptr, nullptr, "VORN THERMAL / FLOW",
                                      "Thermal", 1, nullptr, 3, fem, &sim),
            1);
  ASSERT_TRUE(fem && sim);
  EXPECT_STREQ(sim->FileName(), "/w/new.sim");
  EXPECT_STREQ(Master()->WorkFem()->FileName(), "/w/new.fem");
  EXPECT_EQ(sim->ActiveSolution(), nullptr);

  // Creating a solution also makes it the active one; the new SIM had none until this call.
  Ptr<ISolution> first =
      sim->CreateSolution("VORN THERMAL / FLOW", "Thermal", "advanced_thermal_neutral", "S1");
  ASSERT_TRUE(first);
  EXPECT_STREQ(first->TypeName(), "Advanced Thermal");
  EXPECT_STREQ(sim->ActiveSolution()->Name(), "S1");
  EXPECT_TRUE(first->PropertyTable()->Property("Run Directory Options"));
  EXPECT_TRUE(first->SolverParameterTable()->Property("Foreground"));
  // Nothing is registered for "flow_neutral", and the solution is still created, only without the
  // template's properties. That is the default behaviour; with onlyKnownTypes set, such a type is
  // refused.
  Ptr<ISolution> plain = sim->CreateSolution("VORN THERMAL / FLOW", "Flow", "flow_neutral", "S2");
  EXPECT_STREQ(plain->TypeName(), "flow_neutral") << "an unknown neutral name maps to itself";
  EXPECT_EQ(plain->PropertyTable()->Property("Run Directory Options"), nullptr);
  plain->Finish();

  // Refuse makes the named call fail in its own way: CreateSolution answers null, CreateFemAndSim
  // answers 0 and leaves the FEM pointer null.
  host_.Inject().Refuse("ISim::CreateSolution");
  host_.Inject().Refuse("IMaster::CreateFemAndSim");
  EXPECT_EQ(sim->CreateSolution("S", "A", "thermal_neutral", "S3"), nullptr);
  Ptr<IFem> refused;
  EXPECT_EQ(Master()->CreateFemAndSim("/w/x.fem", nullptr, nullptr, "S", "A", 1, nullptr, 0,
                                      refused, nullptr),
            0);
  EXPECT_EQ(refused, nullptr);

  const std::vector<standin::Event> created = host_.Recorder().Of(Channel::Created);
  // Four events in the order of creation: the FEM and the SIM of the one CreateFemAndSim call,
  // then S1 and S2. The refused S3 and x.fem leave no Created event, so the indices below hold.
  ASSERT_EQ(created.size(), 4u);
  EXPECT_EQ(created[0].family, "Fem");
  EXPECT_EQ(created[1].family, "Sim");
  EXPECT_EQ(created[2].name, "S1");
  EXPECT_EQ(created[3].typeKeyword, "flow_neutral");
  ASSERT_EQ(host_.Query().Solutions().size(), 2u);
  EXPECT_TRUE(host_.Query().Solution("S2")->finished);
}

// The work part is one part: a FEM made on its own becomes it, and the SIM
// worked on before is no longer the work SIM (it stays in the host).
TEST_F(ModelTest, AFemMadeOnItsOwnLeavesNoWorkSim) {
  auto own = host_.Build().Fem("/w/own.fem");
  host_.Build().Sim("/w/own.sim", own);
  ASSERT_TRUE(Master()->WorkSim());

  Ptr<IFem> fem;
  // Starts out holding the old work SIM, so the null checked below shows that the call overwrites
  // the pointer. Had it started null, an untouched pointer would pass as well.
  Ptr<ISim> sim = Master()->WorkSim();
  ASSERT_EQ(Master()->CreateFemAndSim("/w/new.fem", nullptr, nullptr, "S", "A", 1, nullptr, 0, fem,
                                      &sim),
            1);
  ASSERT_TRUE(fem);
  EXPECT_EQ(sim, nullptr);
  EXPECT_STREQ(Master()->WorkFem()->FileName(), "/w/new.fem");
  EXPECT_EQ(Master()->WorkSim(), nullptr);
  // The count is still one because own.sim remains in the host; it has only stopped being the work
  // part.
  EXPECT_EQ(host_.Query().Sims().size(), 1u);
  EXPECT_EQ(host_.Query().WorkSim(), nullptr);
}

TEST_F(ModelTest, CoordinateSystemsByLabelAndCreatedWithZAsXCrossY) {
  auto fem = host_.Build().Fem("/w/a.fem");
  // The axes given are x = (0, 1, 0) and y = (0, 0, 1), so the z axis read back below is x cross y
  // = (1, 0, 0). A Cylindrical system reads as type 1 through the interface.
  auto cylinder = fem.Csys(3, standin::CsysType::Cylindrical, {1, 2, 3}, {0, 1, 0}, {0, 0, 1});
  // An empty handle makes a reference property that exists but points at no system, so "None"
  // reads as a null Csys until it is set below.
  auto dialog = host_.Build().Dialog("Axis").CsysRef("System", cylinder).CsysRef("None", {});

  Ptr<ICsysManager> manager = Master()->WorkFemForWrite()->CsysManagerForWrite();
  CPtr<ICsys> three = manager->CsysOfLabel(3);
  ASSERT_TRUE(three);
  EXPECT_EQ(three->Type(), 1);
  double z[3];
  three->GetZAxis(z);
  EXPECT_EQ(std::vector<double>(z, z + 3), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(manager->CsysOfLabel(4), nullptr);

  const double origin[3] = {0, 0, 5};
  const double x[3] = {0, 0, 1};
  const double y[3] = {1, 0, 0};
  // Here x = (0, 0, 1) and y = (1, 0, 0) give z = (0, 1, 0); taking y cross x would give (0, -1,
  // 0). The new system gets label 4, the next after 3, which the lookup above found free.
  Ptr<ICsys> created = manager->CreateCsys(0, origin, x, y);
  ASSERT_TRUE(created);
  EXPECT_EQ(created->Label(), 4);
  created->GetZAxis(z);
  EXPECT_EQ(std::vector<double>(z, z + 3), (std::vector<double>{0, 1, 0}));

  IPropertyTable* table = host_.Table(dialog.Key());
  EXPECT_EQ(dynamic_pointer_cast<const ICsysValue>(table->Property("System"))->Csys()->Label(), 3);
  EXPECT_EQ(dynamic_pointer_cast<const ICsysValue>(table->Property("None"))->Csys(), nullptr);
  // The write goes through PropertyForWrite, and the text below shows it: "None" now names the
  // system by its label, 4.
  dynamic_pointer_cast<ICsysValue>(table->PropertyForWrite("None"))->SetCsys(created);
  EXPECT_EQ(host_.Query().PropertiesText(dialog.Key()),
            "\"System\" csys = csys label 3\n\"None\" csys = csys label 4\n");

  host_.Inject().Refuse("ICsysManager::CreateCsys");
  EXPECT_EQ(manager->CreateCsys(0, origin, x, y), nullptr);
}

TEST_F(ModelTest, FieldsManagerCreatesVariablesAndTablesOfWholeRows) {
  host_.Build().Sim("/w/a.sim", host_.Build().Fem("/w/a.fem"));
  Ptr<IFieldsManager> fields = Master()->WorkSim()->FieldsManager();
  // The mode applies to variables created after it is set, so the order matters: "Node ID" is made
  // under mode 1, and the mode goes back to 0 before "T" is made. The stored mode of the first
  // variable is checked below.
  fields->SetMode(1);
  Ptr<IVariable> node = fields->CreateIndependentVariable("Node ID", "Unitless");
  fields->SetMode(0);
  Ptr<IVariable> temperature = fields->CreateDependentVariable("T", "Temperature");
  ASSERT_TRUE(node && temperature);
  EXPECT_STREQ(temperature->UnitName(), "Temperature");

  // Values run row by row, independent variables first: (1, 300), (2, 310), (3, 320). Six values
  // over two variables make three rows.
  const double values[] = {1, 300, 2, 310, 3, 320};
  Ptr<ITable> table = fields->CreateTable("Temperatures", {node}, {temperature}, 6, values);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->NumRows(), 3);
  EXPECT_EQ(TableRow(*table, 2), (std::vector<double>{3, 320}));
  EXPECT_STREQ(table->DependentVariable(0)->Name(), "T");

  const standin::FieldTableData* stored = host_.Query().FieldTable("Temperatures");
  ASSERT_TRUE(stored);
  // The table belongs to the part whose fields manager made it, here the work SIM and not its FEM.
  EXPECT_EQ(stored->partKey, host_.Query().WorkSim()->key);
  EXPECT_EQ(host_.Query().Variable(stored->independent[0])->mode, 1);

  // Five values over two variables leave one over, so no table is made. In the next call six
  // values would fit three variables, and it is the null variable that gets reported. Both calls
  // answer null and record a misuse.
  EXPECT_EQ(fields->CreateTable("Broken", {node}, {temperature}, 5, values), nullptr);
  EXPECT_EQ(fields->CreateTable("Broken", {node, nullptr}, {temperature}, 6, values), nullptr);
  const std::vector<standin::Event> misuses = host_.Recorder().Of(Channel::Misuse);
  ASSERT_EQ(misuses.size(), 2u);
  EXPECT_EQ(misuses[0].reason, "5 values are no whole number of rows of 2 variables");
  EXPECT_EQ(misuses[1].reason, "null variable");
  host_.Recorder().Clear();
}

// Two hosts built alike render their tables alike, whatever their keys; a
// written value shows as a difference.
TEST_F(ModelTest, PropertiesTextComparesTheTablesOfTwoHosts) {
  // Builds the same FEM, field table and dialog in whichever host it is given and answers the
  // dialog's key, so any difference between the two texts comes from the hosts and not from the
  // contents.
  auto fill = [](standin::Host& host) {
    auto fem = host.Build().Fem("/w/a.fem");
    auto cp = fem.FieldTable("Cp", {{"Temperature", dims::Temperature()}},
                             {{"Cp", dims::SpecificHeat()}}, {{273, 0.9}});
    return host.Build()
        .Dialog("Material")
        .Double("Cp", 0, dims::SpecificHeat())
        .AsTable(cp, {2, 1, 1})
        .Int("n", 0)
        .Unset()
        .MenuText("mode", {"a", "b"}, "b")
        .DateTime("epoch", 2000, 1, 1)
        .Key();
  };
  standin::Host other;
  // One more FEM made first moves the keys of everything built later in this host. Without it the
  // two keys could be equal, and the comparison would not show that the text is free of keys.
  other.Build().Fem("/w/shifts-every-key.fem");
  const int mine = fill(host_);
  const int theirs = fill(other);
  ASSERT_NE(mine, theirs);
  const std::string text = host_.Query().PropertiesText(mine);
  EXPECT_EQ(text, other.Query().PropertiesText(theirs));
  // The expected text is one string of four lines, one for each property in the order added. The
  // table takes the place of the 0 given to Double, the scales {2, 1, 1} print as "(2)", 0.9
  // prints with 17 significant digits, and an unset property still shows its value.
  EXPECT_EQ(text,
            "\"Cp\" double [-2 2 0 -1 0 0 0] = table \"Cp\" of \"Temperature\" Temperature -> "
            "\"Cp\" Specific_Heat {273, 0.90000000000000002} scaled (2)\n"
            "\"n\" int unset = 0\n"
            "\"mode\" menu-text = \"b\" of [\"a\", \"b\"]\n"
            "\"epoch\" date-time = 2000-1-1 0:0:0.0\n");

  auto value = dynamic_pointer_cast<IIntegerValue>(other.Table(theirs)->PropertyForWrite("n"));
  // The number stays 0 and only the specified flag changes, from unset to set. The texts must
  // differ all the same, since a value written as 0 is not the same as one never written.
  value->SetSpecified(true);
  value->SetValue(0);
  EXPECT_NE(host_.Query().PropertiesText(mine), other.Query().PropertiesText(theirs));
  EXPECT_EQ(other.Query().Prop(theirs, "n")->specified, true);
}

}  // namespace

namespace {

// A host that knows only its templates creates what a template or an example
// object describes and refuses any other type, saying so.
TEST_F(ModelTest, AHostOfKnownTypesRefusesATypeItHasNoTemplateFor) {
  auto& build = host_.Build();
  build.Template("lbc", "Heat Load").Double("Heat Load", 0.0);
  build.Template("material", "IsotropicMaterial").Double("MassDensity", 0.0);
  auto fem = build.Fem("/w/known.fem");
  fem.Material(1, "Steel", "OrthotropicMaterial");  // known by example
  build.Sim("/w/known.sim", fem);
  // Switched on after the parts are built, so the "Steel" material is already there to make its
  // type known. From here on, creation through the interfaces is held to known types.
  host_.StorePtr()->onlyKnownTypes = true;

  Ptr<ISim> work = Master()->WorkSim();
  EXPECT_TRUE(work->CreateLbc("L1", "Heat Load", 0));
  EXPECT_EQ(work->CreateLbc("L2", "Heat Lode", 0), nullptr);
  Ptr<IMaterialManager> materials = Master()->WorkFemForWrite()->MaterialManagerForWrite();
  EXPECT_TRUE(materials->CreateMaterial("IsotropicMaterial"));
  EXPECT_TRUE(materials->CreateMaterial("OrthotropicMaterial"));
  EXPECT_EQ(materials->CreateMaterial("GlassMaterial"), nullptr);
  // This test registers no solution template and builds no solution, so the type is unknown and
  // refused, although the same neutral name serves elsewhere in tests that leave the flag off.
  EXPECT_EQ(work->CreateSolution("VORN THERMAL / FLOW", "Thermal", "thermal_neutral", "S"),
            nullptr);

  const std::vector<standin::Event> refused = host_.Recorder().Of(Channel::Refused);
  ASSERT_EQ(refused.size(), 3u);
  EXPECT_EQ(refused[0].operation, "ISim::CreateLbc");
  EXPECT_EQ(refused[0].reason, "no template of lbc type \"Heat Lode\"");
  EXPECT_EQ(refused[1].reason, "no template of material type \"GlassMaterial\"");
  EXPECT_EQ(refused[2].reason, "no template of solution type \"thermal_neutral\"");
  // The three are L1 and the two materials. The parts and the "Steel" material made through the
  // builder are not counted.
  EXPECT_EQ(host_.Recorder().Of(Channel::Created).size(), 3u);

  // A host of schemas by example (the default for tests) creates them all.
  host_.StorePtr()->onlyKnownTypes = false;
  EXPECT_TRUE(work->CreateLbc("L3", "Heat Lode", 0));
}

// Objects made from one template hold its values until one of them writes its
// own; a template that changes gives later objects its new properties.
TEST_F(ModelTest, ObjectsOfATemplateHoldItsValuesUntilEachWritesItsOwn) {
  auto& build = host_.Build();
  build.Template("material", "IsotropicMaterial")
      .Double("MassDensity", 7.8, standin::dims::Density())
      .Text("Description", "steel");
  auto fem = build.Fem("/w/shared.fem");
  build.Sim("/w/shared.sim", fem);
  Ptr<IMaterialManager> materials = Master()->WorkFemForWrite()->MaterialManagerForWrite();
  Ptr<IMaterial> first = materials->CreateMaterial("IsotropicMaterial");
  Ptr<IMaterial> second = materials->CreateMaterial("IsotropicMaterial");
  ASSERT_TRUE(first && second);
  auto density = [](const IMaterial& material) {
    return dynamic_pointer_cast<const IDoubleValue>(
               material.PropertyTable()->Property("MassDensity"))
        ->Value();
  };
  // Taken before the first write to this material and read again after it. It must then show 2.7,
  // so a value already handed out has to follow its own object when that object stops sharing the
  // template's values.
  CPtr<IPropertyValue> heldBeforeTheWrite = first->PropertyTable()->Property("MassDensity");
  dynamic_pointer_cast<IDoubleValue>(first->PropertyTableForWrite()->PropertyForWrite("MassDensity"))
      ->SetValue(2.7);
  EXPECT_EQ(density(*first), 2.7);
  EXPECT_EQ(dynamic_pointer_cast<const IDoubleValue>(heldBeforeTheWrite)->Value(), 2.7);
  EXPECT_EQ(density(*second), 7.8) << "a write to one object changes no other";
  // A value that comes from the template counts as not specified; writing to the first material
  // must not change that for the second.
  EXPECT_FALSE(second->PropertyTable()->Property("MassDensity")->IsSpecified());

  // Calling Template again for the same type adds to it and does not start afresh: the third
  // material has the new Conductivity and still the density of 7.8. The second, made earlier,
  // keeps the properties it was created with.
  build.Template("material", "IsotropicMaterial").Double("Conductivity", 45.0);
  Ptr<IMaterial> third = materials->CreateMaterial("IsotropicMaterial");
  EXPECT_TRUE(third->PropertyTable()->Property("Conductivity"));
  EXPECT_FALSE(second->PropertyTable()->Property("Conductivity"));
  EXPECT_EQ(density(*third), 7.8);
}

}  // namespace
