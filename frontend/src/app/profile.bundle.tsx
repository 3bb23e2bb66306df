// Route bundle of the profile route.
export { ProfilePage as ProfileRoute } from '../profile/ProfilePage';
