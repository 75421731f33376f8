#pragma once
// Makes the building class that serves a type, not yet added to a level nor placed.

class Building;

// Every type value yields an object (null only when memory runs out); a type without a class of
// its own gets the plain Building.
Building* CreateBuilding(int type);
