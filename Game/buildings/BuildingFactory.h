#pragma once
// Makes the building that serves a type, not yet added to a level nor placed.

class Building;

// Every type value yields an object; a type without a class of its own gets the plain Building.
Building* CreateBuilding(int type);
